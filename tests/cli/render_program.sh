#!/usr/bin/env bash
# qubrix-cli render through the program and its drawing helper. Usage: render_program.sh QUBRIX_CLI
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Only the helper loads Qt; the program starts without it.
if ldd "$cli" | grep -q 'libQt6'; then fail "qubrix-cli loads Qt: $(ldd "$cli" | grep libQt6 | tr '\n' ' ')"; fi

printf '\001\000\000\000\002\000\000\000\003\000\000\000\000\000\000\000' >"$work/r.bin"
"$cli" convert "$work/r.bin" "$work/r.alg" >/dev/null
out="$("$cli" render "$work/r.alg" -o "$work/r.png" --width 400)"
[ "$out" = "wrote $work/r.png: 400x$(
    file -b "$work/r.png" | sed -n 's/.* x \([0-9]*\),.*/\1/p'
) pixels, samples 0 to 3" ] || fail "render said: $out"
file -b "$work/r.png" | grep -q '^PNG image data, 400 x' || fail "no PNG: $(file -b "$work/r.png")"

# The texts are drawn from DejaVu Sans alone, without the system's font configuration: where that
# configuration gives the same face for both fonts of the picture, the picture is the same to the byte.
# FONTCONFIG_FILE set makes the program use the configuration it names.
if command -v fc-match >/dev/null && [ -r /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] &&
    [ "$(fc-match -f '%{family}' sans-serif)" = "DejaVu Sans" ] && [ "$(fc-match -f '%{family}' Arial)" = "DejaVu Sans" ]; then
    "$cli" render "$work/r.alg" -o "$work/own.png" >/dev/null
    FONTCONFIG_FILE=/etc/fonts/fonts.conf "$cli" render "$work/r.alg" -o "$work/system.png" >/dev/null
    cmp -s "$work/own.png" "$work/system.png" || fail "the picture differs from the one drawn with the system's fonts"
else
    echo "the system's fonts are not DejaVu Sans here: the pictures are not compared"
fi

# A usage error keeps its exit code and its message on stderr.
set +e
err="$("$cli" render "$work/r.alg" -o "$work/r.jpg" 2>&1 >/dev/null)"
code=$?
set -e
[ "$code" -eq 1 ] || fail "exit code $code for a wrong output"
[ "$err" = "$(printf "qubrix-cli: the output must be a .png or .svg file\nTry 'qubrix-cli --help' for more information.")" ] ||
    fail "message: $err"
echo "render through the helper checked"
