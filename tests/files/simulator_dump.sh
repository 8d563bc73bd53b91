#!/bin/bash
# Runs the test bench of iverilog.vcd through iverilog and reads the fresh dump; skips without iverilog.
set -euo pipefail
cli=$1
bench=$2
command -v iverilog > /dev/null && command -v vvp > /dev/null || exit 77
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
iverilog -o tb "$bench"
vvp tb > /dev/null
out=$("$cli" info sim.vcd 2> "$dir/err")
grep -q '^sample rate: 1000.0000MHz$' <<< "$out" || { echo "$out"; exit 1; }
rows=$(grep '^row: ' <<< "$out" | tr '\n' ' ')
expected='row: a row: b row: u1.d row: u1.data row: u2.d row: u2.data row: 1. s0 row: 2. s1 row: 3. t row: 4. wa row: 5. wo row: 14. clk '
[ "$rows" = "$expected" ] || { printf 'got: %s\n' "$rows"; exit 1; }
grep -q 'Variables of type event and real are not loaded.' "$dir/err" || { cat "$dir/err"; exit 1; }
