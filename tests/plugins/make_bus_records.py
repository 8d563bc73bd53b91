#!/usr/bin/env python3
# Writes raw records (.bin, 32-bit words, 1 MHz) of a CAN frame on channel 1 and 1-Wire traffic on channel 2.
import struct
import sys


def write(path, levels, channel):
    with open(path, "wb") as f:
        f.write(b"".join(struct.pack("<I", (1 << channel) if v else 0) for v in levels))


def can_frame(ident, data):
    bits = [0] + [(ident >> (10 - i)) & 1 for i in range(11)] + [0, 0, 0]
    bits += [(len(data) >> (3 - i)) & 1 for i in range(4)]
    for b in data:
        bits += [(b >> (7 - i)) & 1 for i in range(8)]
    crc = 0
    for b in bits:
        nxt = b ^ ((crc >> 14) & 1)
        crc = (crc << 1) & 0x7FFF
        if nxt:
            crc ^= 0x4599
    bits += [(crc >> (14 - i)) & 1 for i in range(15)]
    # A bit of the other level after five equal ones, from the start of frame through the CRC.
    stuffed, run, last = [], 0, None
    for b in bits:
        stuffed.append(b)
        run = run + 1 if b == last else 1
        last = b
        if run == 5:
            stuffed.append(1 - b)
            last, run = 1 - b, 1
    return stuffed + [1, 0, 1] + [1] * 7 + [1] * 3


def can_record(path):
    per_bit = 8  # 125 kbit/s
    levels = [1] * 40
    for frame in (can_frame(0x123, [0x11, 0x22]), can_frame(0x7FF, [0xFF, 0x00, 0xA5])):
        for b in frame:
            levels += [b] * per_bit
        levels += [1] * 40
    write(path, levels, 0)


def onewire_record(path):
    levels = [1] * 100
    levels += [0] * 480 + [1] * 30 + [0] * 120 + [1] * 330  # reset, presence
    for byte in (0xCC, 0x44, 0xBE):
        for i in range(8):
            if (byte >> i) & 1:
                levels += [0] * 6 + [1] * 64
            else:
                levels += [0] * 60 + [1] * 10
    levels += [1] * 200
    write(path, levels, 1)


can_record(sys.argv[1] + "/can.bin")
onewire_record(sys.argv[1] + "/onewire.bin")
