// LptCycles: the parallel port's registers, chip modes and the PS/2-mode handshake the analyzer decodes.
#pragma once

#include <cstdint>

namespace Lpt {
// Port registers as offsets from the base address.
constexpr uint16_t DataOffset = 0;       // the eight data lines
constexpr uint16_t StatusOffset = 1;     // input lines; in EPP mode bit 0 is the time-out flag
constexpr uint16_t ControlOffset = 2;    // the handshake lines the host drives
constexpr uint16_t EppAddressOffset = 3; // EPP: a write here runs an address cycle
constexpr uint16_t EppDataOffset = 4;    // EPP: a read or write here runs a data cycle
constexpr uint16_t EcrOffset = 0x402;    // extended control register of an ECP chip
// The highest base whose registers, up to the extended control register, stay below 0x10000.
constexpr uint16_t MaxBase = 0xFFFF - EcrOffset;

// Extended control register, mode in bits 5..7. The analyzer speaks EPP, which the chip runs by itself,
// or plain bidirectional (PS/2) mode, where the host performs the handshake step by step.
constexpr uint8_t EcrModeMask = 0xE0;
constexpr uint8_t EcrPs2 = 0x20; // mode 001
constexpr uint8_t EcrEpp = 0x80; // mode 100

// Status register: the chip sets the time-out flag when the device did not answer an EPP cycle; it
// stays set until a status write with bit 0 set, so it is looked at once after the cycle.
constexpr uint8_t StEppTimeout = 0x01;
// Written to the status register at set-up: clears every sticky bit, the time-out flag among them.
constexpr uint8_t StClearAll = 0xFF;
// The status lines of an idle, attached device (bits 3..6 high).
constexpr uint8_t StIdleLines = 0x78;

// What the data lines read when nobody drives them.
constexpr uint8_t FloatingData = 0xFF;

// Control register lines as the analyzer's PS/2-mode interface uses them.
constexpr uint8_t CtlWrite = 0x01;         // the host is the writer of the cycle
constexpr uint8_t CtlDataStrobe = 0x02;    // data strobe
constexpr uint8_t CtlInit = 0x04;          // init line: the device selects register 0 again
constexpr uint8_t CtlAddressStrobe = 0x08; // address strobe
constexpr uint8_t CtlInput = 0x20;         // data direction: the device drives the data lines

// Set-up: the init line pulsed a few times puts a device in any state back on register 0.
constexpr int InitPulses = 5;

// PS/2-mode handshake steps; each sequence is written to the control register one step at a time.
// Every access begins from Ps2Idle, the lines at rest with the host driving the data lines.
constexpr uint8_t Ps2Idle = 0x00;
// Address write: Ps2Write, the register number on the data lines, Ps2AddressStrobe, Ps2Write. The
// device latches the register number when the address strobe goes away in the write state.
constexpr uint8_t Ps2Write = CtlWrite;                            // 0x01
constexpr uint8_t Ps2AddressStrobe = CtlWrite | CtlAddressStrobe; // 0x09
// Data write: the byte on the data lines, Ps2DataStrobe, Ps2Write, Ps2WriteRelease. The device takes
// the byte only once the host has turned the data lines to input, so the last step releases them.
constexpr uint8_t Ps2DataStrobe = CtlWrite | CtlDataStrobe; // 0x03
constexpr uint8_t Ps2WriteRelease = CtlInput | CtlWrite;    // 0x21
// Read: Ps2Listen, Ps2ReadStrobe, the data register read, Ps2Listen. The device drives the selected
// register while the strobe is up; the read is finished only when the strobe goes away while the host
// still listens, or the device misses its next access.
constexpr uint8_t Ps2Listen = CtlInput;                     // 0x20
constexpr uint8_t Ps2ReadStrobe = CtlInput | CtlDataStrobe; // 0x22
} // namespace Lpt
