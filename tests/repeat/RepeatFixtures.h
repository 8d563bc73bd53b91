// A small record for the repeat tests: words that step channel 1 and a decoder row of a few findings.
#pragma once

#include "core/TRecord.h"

#include <cstdint>

// Channel 1 rises at 10 and falls at 20; the row's items sit at samples 5 (0x12), 7 (0xC5, then a NACK)
// relative to a trigger at 100.
inline void FillRecord(TRecord& record, bool withNack, uint32_t words = 200) {
    for (uint32_t i = 0; i < words; ++i)
        record.Store().Items()[i] = (i >= 10 && i < 20) ? 1u : 0u;
    record.Store().Load(static_cast<int32_t>(words), false);
    record.SetTriggerPosition(100);
    TDecoderRow row;
    row.Key = "DEC_I2C";
    row.Name = "I2C 10/9";
    row.Offset = 100;
    row.Items.Add(5, 0, TDecItemKind::Data, 1, "Data 0x12", "0x12", "12");
    row.Items.Add(7, 0, TDecItemKind::Data, 6, "Data 0xC5", "0xC5", "C5");
    if (withNack) row.Items.Add(8, 0, TDecItemKind::NotAcknowledge, 8, "Error, no acknowledge", "NAK", "N");
    record.Decodings().Put(std::move(row));
}
