#!/usr/bin/env bash
# Whole-process decode time of qubrix-cli against sigrok-cli on the same 1,048,576-sample demo record.
# Usage: bench/cli_vs_sigrok.sh [path/to/qubrix-cli]   (default: build/src/cli/qubrix-cli)
# Needs sigrok-cli (Debian package sigrok-cli); uses hyperfine when it is installed, else a timed loop.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/src/cli/qubrix-cli}
runs=${RUNS:-30}
command -v sigrok-cli >/dev/null || { echo "sigrok-cli is not installed (apt-get install sigrok-cli)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The demo device: I2C on channels 9/10, SPI on 11..14, UART (1 Mbaud) on 15, at 100 MHz.
"$cli" capture --interface emulator -o "$work/rec.bin" >/dev/null
words=$(( $(stat -c %s "$work/rec.bin") / 4 ))
# Pad to exactly 1,048,576 words with the last one, so both tools see the full device memory.
python3 - "$work/rec.bin" <<'PY'
import sys
p = sys.argv[1]
d = open(p, 'rb').read()
open(p, 'ab').write(d[-4:] * (1048576 - len(d) // 4))
PY
rate=100000000
# sigrok-cli reads the same file as raw 32-bit words; its channels count from 0.
sr="sigrok-cli -I binary:numchannels=32:samplerate=$rate -i $work/rec.bin"
declare -A ours theirs
ours[i2c]="$cli decode i2c $work/rec.bin --scl 9 --sda 10"
theirs[i2c]="$sr -P i2c:scl=8:sda=9"
ours[spi]="$cli decode spi $work/rec.bin --sck 11 --mosi 12 --miso 13 --ss 14"
theirs[spi]="$sr -P spi:clk=10:mosi=11:miso=12:cs=13"
ours[uart]="$cli decode rs232 $work/rec.bin --channel 15 --baud 1000000"
theirs[uart]="$sr -P uart:rx=14:baudrate=1000000"

echo "record: $words words captured, padded to 1048576; $(nproc) CPUs; load $(cut -d' ' -f1-3 /proc/loadavg)"
# Median wall time of a command in milliseconds (steadier than the mean on a busy machine), over $runs
# runs after 3 warm-up runs; without hyperfine, the mean of a timed loop.
mean_ms() {
    if command -v hyperfine >/dev/null; then
        hyperfine -N -w 3 -r "$runs" --export-json "$work/h.json" "$1" >/dev/null 2>&1
        python3 -c 'import json,sys; print("%.2f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' "$work/h.json"
    else
        for _ in 1 2 3; do $1 >/dev/null 2>&1; done
        local start end
        start=$(date +%s%N)
        for _ in $(seq "$runs"); do $1 >/dev/null 2>&1; done
        end=$(date +%s%N)
        python3 -c "print('%.2f' % (($end - $start) / 1e6 / $runs))"
    fi
}
printf '%-6s %12s %12s %8s\n' decoder qubrix-ms sigrok-ms ratio
for d in i2c spi uart; do
    # Side by side: each tool twice, alternating, so a change of load hits both.
    a1=$(mean_ms "${ours[$d]}"); b1=$(mean_ms "${theirs[$d]}")
    a2=$(mean_ms "${ours[$d]}"); b2=$(mean_ms "${theirs[$d]}")
    python3 -c "a=($a1+$a2)/2; b=($b1+$b2)/2; print('%-6s %12.2f %12.2f %7.1fx' % ('$d', a, b, b/a))"
done
