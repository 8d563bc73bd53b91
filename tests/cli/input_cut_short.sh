#!/bin/bash
# qubrix-cli maps its .bin inputs: the bus error of a mapped file cut short by another program ends the
# run with a message and exit code 2, not a crash. The signal is sent to a capture that runs for a while.
set -u
cli="$1"
err=$(mktemp)
trap 'rm -f "$err"' EXIT
"$cli" capture --interface emulator --timebase 12 --timeout 5 >/dev/null 2>"$err" &
pid=$!
sleep 0.3
kill -BUS "$pid"
wait "$pid"
code=$?
if [ "$code" -ne 2 ]; then
    echo "exit code $code, expected 2"
    cat "$err"
    exit 1
fi
if ! grep -q "^qubrix-cli: an input file was cut short while it was read$" "$err"; then
    echo "no message on stderr:"
    cat "$err"
    exit 1
fi
echo "ok"
