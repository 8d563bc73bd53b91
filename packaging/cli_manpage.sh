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

help="$("$cli" --help)"
commands="$(printf '%s\n' "$help" | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p')"
# The line after the usage, and the exit codes from "Exit codes:" to the end.
tagline="$(printf '%s\n' "$help" | sed -n '4p')"
exits="$(printf '%s\n' "$help" | sed -n '/^Exit codes: /,$p' | sed '1s/^Exit codes: //')"
for part in commands tagline exits; do
    [ -n "${!part}" ] || {
        echo "cli_manpage.sh: $cli --help has no $part" >&2
        exit 1
    }
done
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
    printf '%s\n' "$tagline" | roff
    echo '.B qubrix\-cli'
    echo 'does without windows what'
    echo '.BR qubrix (1)'
    echo 'does with the same code: each command below is one of its functions.'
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
    printf '%s\n' "$exits" | roff
    echo '.PP'
    echo 'Messages go to standard error and begin with \fBqubrix\-cli:\fR, then the file concerned,'
    echo 'if any, and the reason.'
    echo '.SH EXAMPLES'
    echo '.nf'
    roff <<'EXAMPLES'
qubrix-cli info /usr/share/doc/qubrix/examples/demo.alg
qubrix-cli capture --interface emulator -o rec.bin
qubrix-cli convert rec.bin rec.alg --rate 100000000 --trigger 8192
qubrix-cli convert rec.alg rec.vcd --layout rec.aly
qubrix-cli decode i2c rec.alg --scl 9 --sda 10
EXAMPLES
    echo '.fi'
    echo '.SH SEE ALSO'
    echo '.BR qubrix (1)'
} >"$out.tmp"
mv "$out.tmp" "$out"
