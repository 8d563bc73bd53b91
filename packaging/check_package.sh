#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks its files, control data and metadata.
# Usage: check_package.sh BUILD_DIR VERSION
set -euo pipefail
# shellcheck source=package_check_common.sh
source "$(dirname "$0")/package_check_common.sh" "$@"
deb="$work/qubrix_${version}_${arch}.deb"
[ -f "$deb" ] || {
    echo "FAIL: no $(basename "$deb"); made: $(cd "$work" && ls ./*.deb 2>/dev/null)" >&2
    exit 1
}

# Every file a user and the desktop expect, and nothing outside /usr.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/qubrix /usr/bin/qubrix-cli \
    /usr/share/applications/org.qubrix.Qubrix.desktop \
    /usr/share/mime/packages/qubrix.xml \
    /usr/share/icons/hicolor/scalable/apps/qubrix.svg \
    /usr/share/metainfo/org.qubrix.Qubrix.metainfo.xml \
    /usr/share/qubrix/screenshots/main.png /usr/share/qubrix/screenshots/results.png \
    /usr/lib/udev/rules.d/60-qubrix.rules \
    /usr/share/man/man1/qubrix.1.gz /usr/share/man/man1/qubrix-cli.1.gz \
    /usr/share/doc/qubrix/copyright /usr/share/doc/qubrix/changelog.gz \
    /usr/libexec/qubrix/qubrix-cli-render \
    /usr/share/doc/qubrix/NEWS.gz /usr/share/doc/qubrix/examples/README \
    /usr/share/doc/qubrix/examples/demo.alg /usr/share/doc/qubrix/examples/demo.aly \
    /usr/share/bash-completion/completions/qubrix-cli; do
    grep -qxF "$f" "$work/files" || fail "$f is not in the package"
done
icon_sizes="16 32 48 64 128 256"
for size in $icon_sizes; do
    grep -qxF "/usr/share/icons/hicolor/${size}x$size/apps/qubrix.png" "$work/files" ||
        fail "no $size px icon in the package"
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
# The exit codes of the help, all of them, in the manual page.
for code in $("$root/usr/bin/qubrix-cli" --help | sed -n '/^Exit codes: /,$p' | grep -o '\b[0-9]\b'); do
    zcat "$root/usr/share/man/man1/qubrix-cli.1.gz" | sed -n '/^\.SH EXIT STATUS/,/^\.SH [^E]/p' |
        grep -q "\b$code \|^$code " || fail "qubrix-cli.1 lacks the exit code $code"
done
# The desktop program answers --help and --version without a display, and its page names every option.
"$root/usr/bin/qubrix" --version | grep -q " $version\$" || fail "qubrix --version says $("$root/usr/bin/qubrix" --version)"
for o in $(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/qubrix" --help | sed -n 's/^  --\([a-z-]*\).*/\1/p'); do
    zcat "$root/usr/share/man/man1/qubrix.1.gz" | grep -qx ".B \\\\-\\\\-$o" || fail "qubrix.1 lacks the option --$o"
done
zcat "$root/usr/share/doc/qubrix/NEWS.gz" | grep -q "^Qubrix $version " || fail "NEWS has no entry for $version"
for size in $icon_sizes; do
    png="$root/usr/share/icons/hicolor/${size}x$size/apps/qubrix.png"
    [ ! -f "$png" ] || file -b "$png" | grep -q "^PNG image data, $size x $size," ||
        fail "the $size px icon is $(file -b "$png")"
done
examples="$root/usr/share/doc/qubrix/examples"
# The file types resolve: by name and by content, in a MIME database made from the package's file alone
# beside the system's, as the desktop makes it after installing.
mime="$work/mime"
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/qubrix.xml" "$mime/packages/"
[ ! -f /usr/share/mime/packages/freedesktop.org.xml ] || cp /usr/share/mime/packages/freedesktop.org.xml "$mime/packages/"
update-mime-database "$mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
for t in application/vnd.qubrix.data application/vnd.qubrix.layout application/vnd.qubrix.session; do
    grep -q "^$t\$" "$mime/types" || fail "the MIME database has no type $t"
    grep -q "$t" "$root/usr/share/applications/org.qubrix.Qubrix.desktop" || fail "the desktop entry does not open $t"
    grep -q "<mediatype>$t</mediatype>" "$metainfo" || fail "the metainfo does not list $t"
done
globbed() { grep -F ":$1" "$mime/globs2" | grep -o 'application/[^:]*' | head -1; }
[ "$(globbed '*.alg')" = application/vnd.qubrix.data ] || fail "*.alg is $(globbed '*.alg')"
[ "$(globbed '*.aly')" = application/vnd.qubrix.layout ] || fail "*.aly is $(globbed '*.aly')"
[ "$(globbed '*.qbs')" = application/vnd.qubrix.session ] || fail "*.qbs is $(globbed '*.qbs')"
grep -qx "application/vnd.qubrix.session application/zip" "$mime/subclasses" || fail "a session is no zip file"
# By content: the record of the examples under a name that says nothing, with the database above.
cp "$examples/demo.alg" "$work/capture-without-extension"
cp "$examples/demo.aly" "$work/layout-without-extension"
if command -v gio >/dev/null 2>&1; then
    by_content() { XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work" gio info -a standard::content-type "$1" 2>&1 | sed -n 's/.*standard::content-type: //p'; }
    [ "$(by_content "$work/capture-without-extension")" = application/vnd.qubrix.data ] ||
        fail "a data file by its content is $(by_content "$work/capture-without-extension")"
    [ "$(by_content "$work/layout-without-extension")" = application/vnd.qubrix.layout ] ||
        fail "a layout by its content is $(by_content "$work/layout-without-extension")"
else
    fail "gio is missing (bash scripts/deps.sh installs it)"
fi
# The magic itself, as the database holds it: the data file's first eight bytes.
head -c 8 "$examples/demo.alg" | cmp -s - <(printf 'QUBRIX0\000') || fail "demo.alg does not start with the magic"

# The examples open with the tool: a record of the demo device and the layout naming its channels.
"$root/usr/bin/qubrix-cli" info "$examples/demo.alg" >"$work/info" 2>&1 &&
    grep -qx "format: Qubrix data file" "$work/info" || fail "qubrix-cli info demo.alg: $(cat "$work/info")"
"$root/usr/bin/qubrix-cli" layout "$examples/demo.aly" >"$work/layout" 2>&1 &&
    grep -q "SCL" "$work/layout" || fail "qubrix-cli layout demo.aly: $(cat "$work/layout")"
"$root/usr/bin/qubrix-cli" decode i2c "$examples/demo.alg" --scl 9 --sda 10 >"$work/i2c" 2>&1 &&
    grep -q "Write to 0x" "$work/i2c" || fail "demo.alg holds no I2C traffic: $(head -3 "$work/i2c")"
# The completion loads without a word on stderr, also without the bash-completion package, and completes
# the help's commands, an option's choices and a command's files.
completion="$root/usr/share/bash-completion/completions/qubrix-cli"
mkdir -p "$work/files-dir/sub" && touch "$work/files-dir/a.alg" "$work/files-dir/b.BIN" "$work/files-dir/c.txt"
(cd "$work" && bash --norc --noprofile -c '
    set -eu
    source "$1"
    set +eu
    complete -p qubrix-cli >/dev/null
    words() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _qubrix_cli; echo "${COMPREPLY[*]}"; }
    words qubrix-cli ""
    words qubrix-cli capture --interface e
    words qubrix-cli decode spi --
    words qubrix-cli info files-dir/
' bash "$completion") >"$work/completion" 2>"$work/completion.err" || fail "the completion does not load"
[ ! -s "$work/completion.err" ] || fail "the completion says: $(cat "$work/completion.err")"
offered() { sed -n "${1}p" "$work/completion"; }
for c in $("$root/usr/bin/qubrix-cli" --help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p') --help --version; do
    [[ " $(offered 1) " == *" $c "* ]] || fail "the completion does not offer the command $c: $(offered 1)"
done
[ "$(offered 2)" = emulator ] || fail "capture --interface e completes to $(offered 2)"
# spi's options and the common ones, not those of another decoder.
spi=" $(offered 3) "
[[ $spi == *" --mode "* && $spi == *" --rate "* && $spi != *" --scl "* ]] ||
    fail "decode spi -- completes to $(offered 3)"
[ "$(offered 4)" = "files-dir/sub files-dir/b.BIN files-dir/a.alg" ] ||
    fail "info completes files-dir/ to $(offered 4)"

# Debian's hardening flags reached every program (lintian names any it misses).
if command -v lintian >/dev/null 2>&1; then
    lintian --pedantic --display-info --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || true
    ! grep "hardening" "$work/lintian" || fail "lintian finds hardening to be done"
    ! grep "^E: " "$work/lintian" || fail "lintian finds errors"
else
    fail "lintian is missing (bash scripts/deps.sh installs it)"
fi

# render runs the drawing helper from the package's libexec folder.
printf '\001\000\000\000\002\000\000\000' >"$work/r.bin"
"$root/usr/bin/qubrix-cli" convert "$work/r.bin" "$work/r.alg" >/dev/null &&
    "$root/usr/bin/qubrix-cli" render "$work/r.alg" -o "$work/r.png" >/dev/null || fail "qubrix-cli render"
"$root/usr/bin/qubrix-cli" --version | grep -q " $version\$" ||
    fail "qubrix-cli --version says $("$root/usr/bin/qubrix-cli" --version), the package $version"

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") checked"
