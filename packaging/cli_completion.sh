#!/usr/bin/env bash
# Writes the bash completion of qubrix-cli from the program's own help, so that a new command or option
# is completed as soon as its --help names it.
# Usage: cli_completion.sh QUBRIX_CLI OUT
set -euo pipefail
cli="$1"
out="$2"

commands="$("$cli" --help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p')"
[ -n "$commands" ] || {
    echo "cli_completion.sh: $cli --help lists no commands" >&2
    exit 1
}
{
    echo "# Bash completion of qubrix-cli: its commands, their options and the files they take."
    echo "# Made from the --help texts of qubrix-cli when it is built."
    echo "declare -gA _qubrix_cli_options=() _qubrix_cli_values=() _qubrix_cli_operands=()"
    echo "_qubrix_cli_commands='$(echo $commands)'"
} >"$out.tmp"
# One line per command: name, synopsis, summary. The synopsis names the operands first, then the options
# ("[--opt VALUE]", "[--a|--b]", "-o OUT.png|OUT.svg"); "name:" starts the options of one choice of the
# first operand (decode's decoders); a sentence's end ends the synopsis. The tables are sorted, so that
# the same help gives the same file.
for c in $commands; do
    help="$("$cli" "$c" --help)"
    synopsis="$(printf '%s\n' "$help" | sed -n '1s/^Usage: qubrix-cli [^ ]* *//p')"
    summary="$(printf '%s\n' "$help" | sed -n '2p')"
    printf '%s\t%s\t%s\n' "$c" "$synopsis" "$summary"
done | awk -F '\t' '
function quote(s) { gsub(/\047/, "\047\\\047\047", s); return "\047" s "\047" }
function bare(t) { sub(/^\[+/, "", t); sub(/[].;,]+$/, "", t); return t }
function words(t) { gsub(/\|/, " ", t); return "w:" t }
# Extensions of FILE.ext alternatives, or of the summary for a bare FILE.
function files(t, summary,    n, a, i, e, list, s) {
    list = ""
    n = split(t, a, "|")
    for (i = 1; i <= n; ++i)
        if (match(a[i], /\.[a-z][a-z0-9]*$/)) list = list " " substr(a[i], RSTART + 1)
    if (list == "") {
        s = summary
        while (match(s, /(^|[ (])\.[a-z][a-z0-9]*/)) {
            e = substr(s, RSTART, RLENGTH)
            sub(/^[ (]*\./, "", e)
            if (index(list " ", " " e " ") == 0) list = list " " e
            s = substr(s, RSTART + RLENGTH)
        }
    }
    sub(/^ /, "", list)
    return "f:" list
}
# What follows an option: a choice of words, a small range, files of some extensions, or anything.
function value(t, summary,    r, lo, hi, list) {
    if (t ~ /^[a-z0-9]+(\|[a-z0-9]+)+$/) return words(t)
    if (t ~ /^[0-9]+\.\.[0-9]+$/) {
        split(t, r, /\.\./)
        lo = r[1] + 0; hi = r[2] + 0
        if (hi - lo <= 16) {
            list = ""
            for (; lo <= hi; ++lo) list = list " " lo
            return "w:" substr(list, 2)
        }
    }
    if (t ~ /^[A-Z]+\.[a-z0-9]+(\|[A-Z]+\.[a-z0-9]+)*$/) return files(t, summary)
    return ""
}
{
    cmd = $1; summary = $3
    n = split($2, w, " ")
    section = ""; operands = ""; leading = 1
    delete opts
    for (i = 1; i <= n; ++i) {
        t = w[i]
        last = t ~ /[^.]\.$/
        if (t ~ /^[a-z0-9]+:$/) {
            section = " " substr(t, 1, length(t) - 1)
            leading = 0
            continue
        }
        core = bare(t)
        if (core ~ /^-/) {
            leading = 0
            takes = 0
            if (t !~ /\]/ && i < n && bare(w[i + 1]) !~ /^-/ && w[i + 1] !~ /:$/) {
                takes = 1
                choices = value(bare(w[i + 1]), summary)
                last = last || w[i + 1] ~ /[^.]\.$/
                ++i
            }
            m = split(core, alt, "|")
            for (j = 1; j <= m; ++j) {
                if (alt[j] !~ /^-/) continue
                if (index(opts[section] " ", " " alt[j] " ") == 0) opts[section] = opts[section] " " alt[j]
                key = cmd " " alt[j]
                if (takes && !(key in values)) values[key] = choices
            }
        } else if (leading) {
            if (core ~ /^[a-z0-9]+(\|[a-z0-9]+)+$/) operands = operands ";" words(core)
            else if (core ~ /^[A-Z]/) operands = operands ";" files(core, summary)
            else leading = 0
        }
        if (last) break
    }
    for (s in opts) print "_qubrix_cli_options[" quote(cmd s) "]=" quote(substr(opts[s], 2))
    if (operands != "") print "_qubrix_cli_operands[" quote(cmd) "]=" quote(substr(operands, 2))
}
END {
    for (key in values) print "_qubrix_cli_values[" quote(key) "]=" quote(values[key])
}' | LC_ALL=C sort >>"$out.tmp"

cat >>"$out.tmp" <<'FUNCTIONS'

# Completes the current word from its choices: "w:WORD..." or "f:EXTENSION..." (files of those extensions and
# folders to reach them).
_qubrix_cli_complete() {
    local choices=$1 cur=${COMP_WORDS[COMP_CWORD]} ext
    case $choices in
    w:*) mapfile -t COMPREPLY < <(compgen -W "${choices#w:}" -- "$cur") ;;
    f:*)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        for ext in ${choices#f:}; do
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -X "!*.$ext" -- "$cur")
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -X "!*.${ext^^}" -- "$cur")
        done
        ;;
    esac
}

_qubrix_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} cmd=${COMP_WORDS[1]-} word key choice="" i n=0
    local -a operands=()
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$_qubrix_cli_commands --help --version" -- "$cur")
        return 0
    fi
    key="$cmd ${COMP_WORDS[COMP_CWORD - 1]}"
    if [[ ${COMP_WORDS[COMP_CWORD - 1]} == -* && ${_qubrix_cli_values[$key]+set} ]]; then
        _qubrix_cli_complete "${_qubrix_cli_values[$key]}"
        return 0
    fi
    # The operands so far, without the options and their values; the first may choose more options.
    for ((i = 2; i < COMP_CWORD; ++i)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -* ]]; then
            key="$cmd $word"
            [[ ${_qubrix_cli_values[$key]+set} ]] && ((++i))
            continue
        fi
        ((n == 0)) && choice=$word
        ((++n))
    done
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${_qubrix_cli_options[$cmd]-} ${_qubrix_cli_options[$cmd $choice]-} --help" -- "$cur")
        return 0
    fi
    IFS=';' read -ra operands <<<"${_qubrix_cli_operands[$cmd]-}"
    ((n < ${#operands[@]})) && _qubrix_cli_complete "${operands[n]}"
    return 0
}
complete -F _qubrix_cli qubrix-cli
FUNCTIONS
mv "$out.tmp" "$out"
