#!/usr/bin/env bash
# Whole-process decode time of qubrix-cli against sigrok-cli on one 1,048,576-sample 32-channel demo record,
# and the time of qubrix-cli render for its PNG; each against the bare start of a process (/bin/true).
# Usage: bench/cli_vs_sigrok.sh [path/to/qubrix-cli]   (default: build/src/cli/qubrix-cli)
# Needs sigrok-cli (Debian package sigrok-cli). RUNS sets the number of paired runs (default 41).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$here/build/src/cli/qubrix-cli}
runs=${RUNS:-41}
command -v sigrok-cli >/dev/null || { echo "sigrok-cli is not installed (apt-get install sigrok-cli)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The demo device carries traffic for every decoder: I2C on channels 9/10, SPI on 11..14, RS-232
# (1 Mbaud) on 15, at 100 MHz.
"$cli" capture --interface emulator --instant -o "$work/rec.bin" >/dev/null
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
echo "record: $words words captured, padded to 1048576; $(nproc) CPUs; load $(cut -d' ' -f1-3 /proc/loadavg)"

# Paired runs: each round runs both tools back to back (in alternating order), so a change of load
# hits both; the figures are the medians of the wall times of whole processes, output to /dev/null.
python3 - "$runs" \
    "floor" "/bin/true" "$cli --version" \
    "i2c" "$cli decode i2c $work/rec.bin --scl 9 --sda 10" "$sr -P i2c:scl=8:sda=9" \
    "spi" "$cli decode spi $work/rec.bin --sck 11 --mosi 12 --miso 13 --ss 14" \
    "$sr -P spi:clk=10:mosi=11:miso=12:cs=13" \
    "rs232" "$cli decode rs232 $work/rec.bin --channel 15 --baud 1000000" "$sr -P uart:rx=14:baudrate=1000000" \
    "render" "$cli render $work/rec.bin -o $work/rec.png" "$cli --version" \
    <<'PY'
import os, statistics, sys, time

runs = int(sys.argv[1])
cases = [sys.argv[i:i + 3] for i in range(2, len(sys.argv), 3)]
null = os.open(os.devnull, os.O_WRONLY)

def once(cmd):
    argv = cmd.split()
    start = time.perf_counter_ns()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=[
        (os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status = os.waitpid(pid, 0)
    end = time.perf_counter_ns()
    if status != 0:
        sys.exit("failed: " + cmd)
    return (end - start) / 1e6

# The first row: the floor of any process started this way (/bin/true), paired with the bare start of the
# tool (--version); the decoders' times are also given as multiples of that floor. The last row: the
# 16-row PNG of the record, against --version.
floor = None
for name, ours, theirs in cases:
    for _ in range(3):
        once(ours), once(theirs)
    a, b = [], []
    for r in range(runs):
        if r % 2:
            b.append(once(theirs)); a.append(once(ours))
        else:
            a.append(once(ours)); b.append(once(theirs))
    ma, mb = statistics.median(a), statistics.median(b)
    if name == 'floor':
        floor = ma
        print('floor: /bin/true %.2f ms, qubrix-cli --version %.2f ms (%.2fx the floor)' % (ma, mb, mb / ma))
        print('%-6s %12s %12s %8s %8s %10s' % ('decoder', 'qubrix-ms', 'sigrok-ms', 'ratio', 'x-floor', 'sigrok/floor'))
    elif name == 'render':
        print('render %9.2f ms, %.2f ms for --version: %.1fx the bare start' % (ma, mb, ma / mb))
    else:
        print('%-6s %12.2f %12.2f %7.1fx %7.2fx %9.1fx' % (name, ma, mb, mb / ma, ma / floor, mb / floor))
PY
