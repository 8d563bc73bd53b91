#!/usr/bin/env bash
# Writes the manual page qubrix-cli(1) from the program's own help, so the two never drift apart.
# Usage: cli_manpage.sh QUBRIX_CLI VERSION DATE OUT
set -euo pipefail
cli="$1"
version="$2"
date="$3"
out="$4"
# Text for troff: backslashes and minus signs escaped, no line taken for a request.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e 's/^[.'"'"']/\\\&&/'; }

commands="$("$cli" --help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p')"
[ -n "$commands" ] || {
    echo "cli_manpage.sh: $cli --help lists no commands" >&2
    exit 1
}
{
    echo '.TH QUBRIX\-CLI 1 "'"$date"'" "qubrix\-cli '"$version"'" "User Commands"'
    echo '.SH NAME'
    echo 'qubrix\-cli \- headless tool of the Qubrix logic analyzer client'
    echo '.SH SYNOPSIS'
    echo '.B qubrix\-cli'
    echo '.I COMMAND'
    echo '[\fIARGUMENTS\fR]'
    echo '.br'
    echo '.B qubrix\-cli'
    echo '\fB\-\-help\fR | \fB\-\-version\fR'
    echo '.SH DESCRIPTION'
    echo '.B qubrix\-cli'
    echo 'captures a record from the Qubrix logic analyzer or its emulator, describes records and'
    echo 'layouts, converts records between the native, raw binary and VCD files, and decodes them'
    echo 'with the protocol decoders of'
    echo '.BR qubrix (1).'
    echo '.BI "qubrix\-cli " COMMAND " \-\-help"'
    echo 'prints the usage of one command.'
    echo '.SH COMMANDS'
    for c in $commands; do
        help="$("$cli" "$c" --help)"
        usage="$(printf '%s\n' "$help" | sed -n '1s/^Usage: qubrix-cli [^ ]* *//p')"
        summary="$(printf '%s\n' "$help" | sed -n '2p')"
        echo '.TP'
        printf '.B %s\n' "$(printf '%s' "$c" | roff)"
        [ -z "$usage" ] || printf '%s\n' "$usage" | roff
        echo '.br'
        printf '%s\n' "$summary" | roff
    done
    echo '.SH EXIT STATUS'
    echo '0 success, 1 wrong usage (message on standard error), 2 a file that cannot be read or'
    echo 'written (message naming the file and the reason), 3 (capture) a device failure.'
    echo '.SH EXAMPLES'
    echo '.nf'
    roff <<'EXAMPLES'
qubrix-cli capture --interface emulator -o rec.bin
qubrix-cli info rec.bin
qubrix-cli convert rec.bin rec.alg --rate 100000000 --trigger 8192
qubrix-cli convert rec.alg rec.vcd --layout rec.aly
qubrix-cli decode i2c rec.alg --scl 9 --sda 10
EXAMPLES
    echo '.fi'
    echo '.SH SEE ALSO'
    echo '.BR qubrix (1)'
} >"$out.tmp"
mv "$out.tmp" "$out"
