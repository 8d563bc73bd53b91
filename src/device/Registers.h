// Registers: the analyzer's register map, command values and status bits.
#pragma once

#include <cstdint>

namespace Reg {
// Register numbers (8-bit registers; 11 and 12 do not exist).
constexpr uint8_t Control = 0; // write: command; read: next byte of the data path
constexpr uint8_t Version = 1; // read: firmware version; write: TriggerEvents
constexpr uint8_t TrigEvents = 1;
constexpr uint8_t TrigLength = 2; // TriggerLength (SA firmware counts from 0)
constexpr uint8_t Status = 3;     // read: status bits; write: timebase code (TA only)
constexpr uint8_t Timebase = 3;
constexpr uint8_t SizeCode = 4; // SizeCode at a start; read-back opening value afterwards
constexpr uint8_t ValueLo = 5, ValueHi = 6;
constexpr uint8_t EdgeLo = 7, EdgeHi = 8;
constexpr uint8_t EnableLo = 9, EnableHi = 10;
constexpr uint8_t External = 13;
constexpr uint8_t Count = 14;

// Commands written to register 0.
constexpr uint8_t CmdReset = 0x40; // first write of a start; with 0x00 it closes a read-back
constexpr uint8_t CmdRun = 0x80;
constexpr uint8_t CmdStop = 0x08;    // ORed into the shadow
constexpr uint8_t CmdAdvance = 0x20; // memory read address + 1 word
constexpr uint8_t CmdReadMode = 0x10;
constexpr uint8_t PortMask = 0xFC; // shadow AND this before reading port values

// Status register bits.
constexpr uint8_t StMark = 0x08;      // read-back: the word at the read address is the mark
constexpr uint8_t StTriggered = 0x10; // trigger seen, still capturing
constexpr uint8_t StIdle = 0x20;      // idle (no capture armed)
constexpr uint8_t StAlive = 0x40;     // clear: the sampler is stopped
constexpr uint8_t StDone = 0x80;      // capture complete, memory ready

// Register 13 bits.
constexpr uint8_t ExtHigh = 0x01, ExtEnabled = 0x02, ExtInvert = 0x80;
// Register 3 (timebase) values.
constexpr uint8_t TbExternalClock = 30, TbFallingEdge = 0x20;
// Read-back opening value of register 4 per transport.
constexpr uint8_t ReadBackLpt = 0xFF, ReadBackUsb = 0x1F;

// Firmware version register: major in bits 4..6, minor in bits 0..3.
constexpr uint8_t VersionMask = 0x7F, MajorMask = 0x70, MinorMask = 0x0F;
constexpr uint8_t MajorSA = 0x20;
} // namespace Reg

// Words of the device memory.
constexpr int32_t DeviceMemoryWords = 1048576;

// Memory words a read-back passes over before the record of size codes 16..30 (the unused part of the
// memory); 0 for the other codes.
constexpr int32_t SkippedWords(uint8_t sizeCode) {
    return sizeCode >= 16 && sizeCode <= 30 ? (31 - sizeCode) * 8192 : 0;
}
