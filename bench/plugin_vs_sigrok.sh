#!/usr/bin/env bash
# Whole-process decode time of qubrix-cli's sigrok plugin against sigrok-cli, same decoders, same record.
# Usage: bench/plugin_vs_sigrok.sh [path/to/build]   (default: build); needs sigrok-cli and the plugin.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cli=$build/src/cli/qubrix-cli
export QUBRIX_PLUGIN_DIR=${QUBRIX_PLUGIN_DIR:-$build/plugins}
runs=${RUNS:-10}
command -v sigrok-cli >/dev/null || { echo "sigrok-cli is not installed (apt-get install sigrok-cli)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The demo device at 100 MHz: I2C on channels 9/10, SPI on 11..14, UART (1 Mbaud) on 15.
"$cli" capture --interface emulator -o "$work/rec.bin" >/dev/null
sr="sigrok-cli -I binary:numchannels=32:samplerate=100000000 -i $work/rec.bin"
declare -A ours theirs
ours[i2c]="$cli decode sigrok:i2c:scl=9:sda=10 $work/rec.bin"
theirs[i2c]="$sr -P i2c:scl=8:sda=9"
ours[eeprom24xx]="$cli decode sigrok:i2c:scl=9:sda=10,eeprom24xx $work/rec.bin"
theirs[eeprom24xx]="$sr -P i2c:scl=8:sda=9,eeprom24xx"
ours[spi]="$cli decode sigrok:spi:clk=11:mosi=12:miso=13:cs=14 $work/rec.bin"
theirs[spi]="$sr -P spi:clk=10:mosi=11:miso=12:cs=13"
ours[uart]="$cli decode sigrok:uart:rx=15:baudrate=1000000 $work/rec.bin"
theirs[uart]="$sr -P uart:rx=14:baudrate=1000000"

# Mean wall time of a command in milliseconds over $runs runs after one warm-up.
mean_ms() {
    $1 >/dev/null 2>&1
    local start end
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do $1 >/dev/null 2>&1; done
    end=$(date +%s%N)
    echo $(( (end - start) / runs / 1000000 ))
}
printf '%-12s %10s %12s %7s\n' decoder "plugin ms" "sigrok-cli ms" ratio
for d in i2c eeprom24xx spi uart; do
    a=$(mean_ms "${ours[$d]}")
    b=$(mean_ms "${theirs[$d]}")
    printf '%-12s %10s %12s %7s\n' "$d" "$a" "$b" "$(python3 -c "print('%.2f' % ($a / max($b, 1)))")"
done
