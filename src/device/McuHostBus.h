// McuHostBus: the USB bridge's MCU host bus commands, bus pages and set-up values the analyzer needs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Mcu {
// Bridge set-up: a reset of the bit mode first, so that a chip left in another mode starts clean, then
// MCU host bus emulation, in which the chip runs the analyzer's bus cycles from the commands below.
constexpr uint8_t BitModeMask = 0x00; // no pins are outputs of a bit-bang mode
constexpr uint8_t BitModeReset = 0x00;
constexpr uint8_t BitModeMcu = 0x08;
// Latency timer in ms: how long the chip holds a partly filled answer packet without a SendImmediate.
constexpr uint8_t LatencyMs = 16;

// Bus cycles. The long forms carry the address's high byte, which the chip keeps; the short forms use
// the kept one, so a run of reads or of writes costs a byte less per access.
constexpr uint8_t ReadShort = 0x90;  // 0x90 rr: read at the kept page
constexpr uint8_t ReadLong = 0x91;   // 0x91 hh rr
constexpr uint8_t WriteShort = 0x92; // 0x92 rr vv: write at the kept page
constexpr uint8_t WriteLong = 0x93;  // 0x93 hh rr vv
constexpr std::size_t ReadShortSize = 2, ReadLongSize = 3, WriteShortSize = 3, WriteLongSize = 4;
// Hands the answers held in the chip to the host now, without waiting for the latency timer.
constexpr uint8_t SendImmediate = 0x87;

// The analyzer answers reads only at bus page 0x01 and takes writes only at page 0x00, so a long
// command must set the page whenever the access changes direction.
constexpr uint8_t ReadPage = 0x01;
constexpr uint8_t WritePage = 0x00;
// What a read outside the analyzer's page returns: nothing drives the bus.
constexpr uint8_t FloatingBus = 0xFF;

// Synchronisation: the chip answers a command it does not know at once with BadCommand and the byte,
// which tells where the answer stream stands. Two different bytes, so a stale answer to the first
// cannot pass for the second.
constexpr uint8_t BadCommand = 0xFA;
constexpr uint8_t SyncFirst = 0xAA;
constexpr uint8_t SyncSecond = 0xAB;
} // namespace Mcu
