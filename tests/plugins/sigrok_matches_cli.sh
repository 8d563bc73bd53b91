#!/bin/bash
# Checks that decode sigrok:... prints what sigrok-cli prints for the same record, decoders and classes;
# skips without sigrok-cli.
set -euo pipefail
cli=$1
generator=$2
command -v sigrok-cli > /dev/null || exit 77
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
"$cli" capture --interface emulator --source demo -o demo.alg > /dev/null
"$cli" capture --interface emulator --source demo --firmware sa -o runs.alg > /dev/null
python3 "$generator" "$dir"
for f in demo runs; do "$cli" convert $f.alg $f.sr > /dev/null; done
for f in can onewire; do "$cli" convert $f.bin $f.sr --rate 1000000 > /dev/null; done
failed=0
# record | our stack | sigrok-cli's stack (its channel names) | -A or nothing
while IFS='|' read -r record ours theirs classes; do
  [ -n "$record" ] || continue
  rate=()
  [ "${record##*.}" = bin ] && rate=(--rate 1000000)
  a=()
  [ -n "$classes" ] && a=(-A "$classes")
  "$cli" decode "$ours" "$record" "${rate[@]}" "${a[@]}" > ours.txt
  sigrok-cli -i "${record%.*}.sr" -P "$theirs" "${a[@]}" > theirs.txt
  if [ ! -s theirs.txt ] || ! cmp -s ours.txt theirs.txt; then
    echo "differs: $ours $classes on $record"
    diff ours.txt theirs.txt | head -5 || true
    failed=1
  fi
done << 'CASES'
demo.alg|sigrok:i2c:scl=9:sda=10|i2c:scl=9 channel:sda=10 channel|
demo.alg|sigrok:i2c:scl=9:sda=10:address_format=unshifted|i2c:scl=9 channel:sda=10 channel:address_format=unshifted|i2c=addr-data
demo.alg|sigrok:i2c:scl=9:sda=10,eeprom24xx|i2c:scl=9 channel:sda=10 channel,eeprom24xx|
demo.alg|sigrok:i2c:scl=9:sda=10,eeprom24xx|i2c:scl=9 channel:sda=10 channel,eeprom24xx|i2c=address-write:data-write,eeprom24xx=fields
demo.alg|sigrok:spi:clk=11:mosi=12:miso=13:cs=14|spi:clk=11 channel:mosi=12 channel:miso=13 channel:cs=14 channel|
demo.alg|sigrok:spi:clk=11:mosi=12:cs=14:cpol=1|spi:clk=11 channel:mosi=12 channel:cs=14 channel:cpol=1|spi=mosi-data
demo.alg|sigrok:uart:rx=15:baudrate=1000000|uart:rx=15 channel:baudrate=1000000|
demo.alg|sigrok:uart:rx=15:baudrate=1000000:format=ascii|uart:rx=15 channel:baudrate=1000000:format=ascii|uart=rx-data
runs.alg|sigrok:i2c:scl=9:sda=10|i2c:scl=9 channel:sda=10 channel|
runs.alg|sigrok:uart:rx=15:baudrate=1000000|uart:rx=15 channel:baudrate=1000000|
can.bin|sigrok:can:can_rx=1:nominal_bitrate=125000|can:can_rx=1 channel:nominal_bitrate=125000|
can.bin|sigrok:can:can_rx=1:nominal_bitrate=125000|can:can_rx=1 channel:nominal_bitrate=125000|can=fields
onewire.bin|sigrok:onewire_link:owr=2,onewire_network|onewire_link:owr=2 channel,onewire_network|
CASES
exit $failed
