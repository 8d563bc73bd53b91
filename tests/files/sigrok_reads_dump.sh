#!/bin/bash
# Checks that sigrok-cli reads the vector-free dump of a record with a group bit by bit; skips without it.
set -euo pipefail
cli=$1
dump=$2
command -v sigrok-cli > /dev/null || exit 77
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$cli" convert "$dump" "$dir/flat.vcd" --no-vectors > /dev/null
out=$(sigrok-cli -i "$dir/flat.vcd" -O bits 2>&1)
grep -q '^META samplerate: 1000000$' <<< "$out" || { echo "$out"; exit 1; }
bits=$(grep -E '^[^ ]+:[01 ]+$' <<< "$out")
expected='BUS.0:0110
BUS.1:0010
BUS.2:0100
4_channel:0110
5_channel:0011
clk:0010'
[ "$bits" = "$expected" ] || { printf 'got:\n%s\n' "$out"; exit 1; }
