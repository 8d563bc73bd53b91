#!/usr/bin/env bash
# Builds the Debian packages and checks the sigrok plugin's: its files, licence and dependencies, that the
# core package and programs stay free of libsigrokdecode and Python, and that the installed programs find it.
# Usage: check_plugin_package.sh BUILD_DIR VERSION
set -euo pipefail
# shellcheck source=package_check_common.sh
source "$(dirname "$0")/package_check_common.sh" "$@"
core="$work/qubrix_${version}_${arch}.deb"
plugin="$work/qubrix-sigrok_${version}_${arch}.deb"
for deb in "$core" "$plugin"; do
    [ -f "$deb" ] || {
        echo "FAIL: no $(basename "$deb"); made: $(cd "$work" && ls ./*.deb 2>/dev/null)" >&2
        exit 1
    }
done

dpkg-deb -c "$plugin" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/lib/qubrix/plugins/qubrix-sigrok.so /usr/share/doc/qubrix-sigrok/copyright \
    /usr/share/doc/qubrix-sigrok/changelog.gz; do
    grep -qxF "$f" "$work/files" || fail "$f is not in qubrix-sigrok"
done
dpkg-deb -c "$core" | grep -q 'qubrix-sigrok' && fail "the core package holds the plugin"
[ "$(dpkg-deb -f "$plugin" Section)" = electronics ] || fail "plugin section"
depends="$(dpkg-deb -f "$plugin" Depends)"
for d in "qubrix (= $version)" libsigrokdecode4; do
    grep -qF "$d" <<<"$depends" || fail "qubrix-sigrok's Depends lacks $d: $depends"
done
if dpkg-deb -f "$core" Depends | grep -Eq 'sigrok|python'; then fail "core Depends: $(dpkg-deb -f "$core" Depends)"; fi

root="$work/root"
dpkg-deb -x "$core" "$root"
dpkg-deb -x "$plugin" "$root"
grep -q '^License: GPL-3+' "$root/usr/share/doc/qubrix-sigrok/copyright" || fail "plugin licence is not GPL-3+"
for program in "$root/usr/bin/qubrix" "$root/usr/bin/qubrix-cli"; do
    if readelf -d "$program" | grep NEEDED | grep -Eq 'sigrok|python'; then fail "$program links $(readelf -d "$program" | grep NEEDED)"; fi
done
readelf -d "$root/usr/lib/qubrix/plugins/qubrix-sigrok.so" | grep -q 'libsigrokdecode' || fail "the plugin does not link libsigrokdecode"
# The installed tool finds the installed plugin beside itself.
out="$(env -u QUBRIX_PLUGIN_DIR "$root/usr/bin/qubrix-cli" decoders)"
grep -q '^  sigrok:i2c  ' <<<"$out" || fail "installed qubrix-cli lists no sigrok decoders: $(tail -1 <<<"$out")"
rm "$root/usr/lib/qubrix/plugins/qubrix-sigrok.so"
out="$(env -u QUBRIX_PLUGIN_DIR "$root/usr/bin/qubrix-cli" decoders)"
grep -q '^sigrok decoders: The sigrok decoders need the package qubrix-sigrok' <<<"$out" ||
    fail "without the plugin: $(tail -1 <<<"$out")"

if command -v lintian >/dev/null 2>&1; then
    lintian --pedantic "$plugin" >"$work/lintian" 2>&1 || true
    ! grep -E "^E: |ldconfig" "$work/lintian" || fail "lintian on qubrix-sigrok"
fi

[ "$failures" -eq 0 ] || exit 1
echo "qubrix-sigrok package: ok"
