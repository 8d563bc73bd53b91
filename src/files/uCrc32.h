// The zip (and gzip) CRC-32 of a byte run, carried over several runs; folded with carry-less products where
// the processor has them.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of crc's bytes followed by size more at data; Crc32(0, ...) starts a new one.
uint32_t Crc32(uint32_t crc, const uint8_t* data, std::size_t size);
// As Crc32, a byte at a time by table: the reference the folded form is checked against.
uint32_t Crc32Bytewise(uint32_t crc, const uint8_t* data, std::size_t size);
