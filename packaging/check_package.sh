#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks its files, control data and metadata.
# Usage: check_package.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
arch="$(dpkg --print-architecture)"
deb="$work/qubrix_${version}_${arch}.deb"
[ -f "$deb" ] || {
    echo "FAIL: no $(basename "$deb"); made: $(cd "$work" && ls ./*.deb 2>/dev/null)" >&2
    exit 1
}

# Every file a user and the desktop expect, and nothing outside /usr.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/qubrix /usr/bin/qubrix-cli \
    /usr/share/applications/org.qubrix.Qubrix.desktop \
    /usr/share/icons/hicolor/scalable/apps/qubrix.svg \
    /usr/share/metainfo/org.qubrix.Qubrix.metainfo.xml \
    /usr/share/qubrix/screenshots/main.png /usr/share/qubrix/screenshots/results.png \
    /usr/lib/udev/rules.d/60-qubrix.rules \
    /usr/share/man/man1/qubrix.1.gz /usr/share/man/man1/qubrix-cli.1.gz \
    /usr/share/doc/qubrix/copyright /usr/share/doc/qubrix/changelog.gz \
    /usr/libexec/qubrix/qubrix-cli-render; do
    grep -qxF "$f" "$work/files" || fail "$f is not in the package"
done
outside="$(grep -v '^/usr/' "$work/files" | grep -vx '/' || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"

# Control data: section, version, the libraries found from the binaries, the udev scripts.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = qubrix ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
[ "$(field Section)" = electronics ] || fail "section $(field Section)"
for lib in libqt6widgets6 libqt6printsupport6 libqt6svg6 libzip4 libftdi1-2; do
    field Depends | grep -q "\b$lib\b" || fail "Depends lacks $lib: $(field Depends)"
done
[ "$(field Description | wc -l)" -gt 2 ] || fail "no long description"
dpkg-deb -e "$deb" "$work/control"
for s in postinst postrm; do
    [ -x "$work/control/$s" ] || fail "no executable $s"
    grep -q "udevadm control --reload-rules" "$work/control/$s" || fail "$s does not reload the udev rules"
    sh -n "$work/control/$s" || fail "$s is not valid sh"
done

# The installed files themselves.
dpkg-deb -x "$deb" "$work/root"
root="$work/root"
# libzip and libftdi1 are opened at run time only.
for exe in qubrix qubrix-cli; do
    needed="$(readelf -d "$root/usr/bin/$exe" | grep NEEDED || true)"
    grep -Eq 'libzip|libftdi' <<<"$needed" && fail "$exe links $(grep -Eo 'lib(zip|ftdi)[^]]*' <<<"$needed")"
done
desktop-file-validate "$root/usr/share/applications/org.qubrix.Qubrix.desktop" || fail "desktop file"
# The project's web site is not reached from here, so its addresses are not fetched.
appstreamcli validate --no-net "$root/usr/share/metainfo/org.qubrix.Qubrix.metainfo.xml" ||
    fail "metainfo"
metainfo="$root/usr/share/metainfo/org.qubrix.Qubrix.metainfo.xml"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release notes for $version"
for shot in $(grep -o '<image[^>]*>[^<]*' "$metainfo" | sed 's/.*>//'); do
    case "$shot" in
    */"$version"/*) ;;
    *) fail "screenshot $shot is not the one of version $version" ;;
    esac
    png="$root/usr/share/qubrix/screenshots/$(basename "$shot")"
    file -b "$png" | grep -q '^PNG image' || fail "$shot: no PNG of that name in the package"
done
cmp -s "$root/usr/lib/udev/rules.d/60-qubrix.rules" "$(dirname "$0")/60-qubrix.rules" ||
    fail "the udev rule differs from packaging/60-qubrix.rules"
for page in qubrix qubrix-cli; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q '^\.TH [A-Z\\-]* 1 ' || fail "$page.1 is no section 1 manual page"
done
for c in $("$root/usr/bin/qubrix-cli" --help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p'); do
    zcat "$root/usr/share/man/man1/qubrix-cli.1.gz" | grep -qx ".B $c" || fail "qubrix-cli.1 lacks the command $c"
done
# render runs the drawing helper from the package's libexec folder.
printf '\001\000\000\000\002\000\000\000' >"$work/r.bin"
"$root/usr/bin/qubrix-cli" convert "$work/r.bin" "$work/r.alg" >/dev/null &&
    "$root/usr/bin/qubrix-cli" render "$work/r.alg" -o "$work/r.png" >/dev/null || fail "qubrix-cli render"
"$root/usr/bin/qubrix-cli" --version | grep -q " $version\$" ||
    fail "qubrix-cli --version says $("$root/usr/bin/qubrix-cli" --version), the package $version"

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") checked"
