// TDecI2C: the two-wire bus decoder (start, repeated start, address, data, acknowledge, stop).
#include "TDecI2C.h"

#include "uDecUtils.h"

namespace {
// Decodes a two-wire bus by following both lines from change to change and comparing the new
// levels with the ones before. Data moving while the clock stays high is a start or a stop; a
// rising clock takes in one bit, and after eight of them the ninth reads the acknowledge and
// writes out the byte. The first byte after a start is shown as an address with its direction,
// later ones as data. Row items for starts and acknowledges wait in a single pending slot, which
// must be flushed before it is filled again.
enum class TState { Idle, Receiving, Acknowledge };
}

std::string TDecI2C::Validate(const TDecI2COptions& o) {
    std::string pending;
    if (o.SDA < 0) pending = "SDA channel";
    if (o.SCL < 0) pending = "SCL channel";
    if (o.Conflict) pending = "channel selection";
    return pending;
}

TDecItems TDecI2C::DecodeItems(TDataHold& store, const TDecContext& context, const TDecI2COptions& o) {
    const uint32_t sdaBit = DecBit(o.SDA), sclBit = DecBit(o.SCL);
    TDecData d = DecBegin(store, context, (o.InvertSDA ? sdaBit : 0u) | (o.InvertSCL ? sclBit : 0u));
    TDecItems lines;
    // The lines' bytes above, the bus conditions and the parts of a byte below.
    lines.SetLanes({"Bytes", "Bits"});
    constexpr uint8_t BitLane = 1;
    DecAdd(lines, d, "start of decoding");

    TState state = TState::Idle;
    unsigned bitCount = 0;
    // Set by a start and cleared once the next byte has its acknowledge; it decides whether that
    // byte is an address or data.
    bool addressNext = false;
    uint16_t shift = 0;
    int64_t rises[9] = {}; // the clocks of the byte being received and of its acknowledge
    // The row item of a stop reaches back to this clock edge.
    int64_t lastRise = d.DecSample;
    // A start condition or an acknowledge lasts until the clock falls; its row item waits for that.
    struct TPending {
        bool Open = false;
        TDecItemKind Kind = TDecItemKind::Start;
        int64_t First = 0;
        uint32_t Line = 0;
        const char *Text = "", *Middle = "", *Short = "";
    } pending;
    auto flush = [&] {
        if (!pending.Open) return;
        pending.Open = false;
        // A start condition belongs to the line after it, the address; that line is not there yet.
        const uint32_t line = pending.Kind == TDecItemKind::Start && pending.Line == UINT32_MAX
                                  ? lines.LineCount()
                                  : pending.Line;
        // UINT32_MAX marks a start whose line does not exist yet; LineCount() is the index the
        // next added line will get.
        DecAddRowItem(lines, d, pending.Kind, pending.First, d.DecSample, line, BitLane, pending.Text,
                      pending.Middle, pending.Short);
    };
    auto open = [&](TDecItemKind kind, int64_t first, uint32_t line, const char* text, const char* middle,
                    const char* shortText) {
        // There is one slot only, so an item still waiting is closed here rather than overwritten.
        flush();
        pending = {true, kind, first, line, text, middle, shortText};
    };
    bool sda = d.DecValue & sdaBit, scl = d.DecValue & sclBit;
    for (;;) {
        const bool pSda = sda, pScl = scl;
        const bool end = DecNextChange(d, sdaBit | sclBit);
        sda = d.DecValue & sdaBit;
        scl = d.DecValue & sclBit;
        if (end) break;

        // The clock must be high both before and after. If both lines change in the same sample,
        // the clock branches below take it instead.
        if (pSda && !sda && pScl && scl) {
            // The clock pulse that leads into a repeated start counts as a bit, as it does before a stop.
            if (state == TState::Receiving && bitCount <= 1 && (!addressNext || bitCount == 0)) {
                DecAdd(lines, d, TDecItemKind::Start, d.DecSample, "Repeated start bit", "Sr", "S");
                lines.HideLast();
                open(TDecItemKind::Start, d.DecSample, DecLastLine(lines), "Repeated start", "Sr", "S");
            } else {
                // Bits left over here mean the byte was cut short. In Idle the count is 0, so an
                // ordinary start adds no error.
                if (bitCount != 0)
                    DecAddError(lines, d, "Error, start bit after incomplete transfer", "Start error");
                open(TDecItemKind::Start, d.DecSample, UINT32_MAX, "Start", "S", "S");
            }
            // This also drops the bit counted on the clock pulse before a repeated start, which
            // would otherwise shift the address by one place.
            bitCount = 0;
            shift = 0;
            addressNext = true;
            state = TState::Receiving;
        } else if (!pScl && scl) {
            lastRise = d.DecSample;
            if (state == TState::Receiving) {
                flush();
                // Bits arrive highest first: 1, 0, 1, 0, 0, 0, 0, 1 builds 0xA1.
                shift = static_cast<uint16_t>(shift * 2 + (sda ? 1 : 0));
                rises[bitCount] = d.DecSample;
                // The eighth bit changes the state, so the ninth clock never enters shift and
                // bitCount stays a valid index into rises.
                if (++bitCount == 8) state = TState::Acknowledge;
            } else if (state == TState::Acknowledge) {
                rises[8] = d.DecSample;
                const int64_t byteFirst = rises[0];
                uint32_t nackLine = 0;
                // A data line left high on the ninth clock is a missing acknowledge. Its line goes
                // in before the byte's own line, so its index is kept for the row item opened
                // further down.
                if (sda) {
                    DecAdd(lines, d, TDecItemKind::NotAcknowledge, d.DecSample, "Error, no acknowledge",
                           "NAK", "N");
                    lines.HideLast();
                    nackLine = DecLastLine(lines);
                }
                TDecText hex;
                const std::string_view digits =
                    std::string_view(hex.Hex(addressNext ? shift & 0xFE : shift, 2)).substr(2);
                if (addressNext) {
                    addressNext = false;
                    const bool read = shift & 1;
                    TDecText t, m;
                    t << (read ? "Read from " : "Write to ");
                    m << (read ? "R " : "W ") << digits;
                    // The line shows the byte with the direction bit cleared, while the row below
                    // shows the 7-bit form: 0xA1 is a read from 0xA0 here and address 0x50 there.
                    DecAdd(lines, d, TDecItemKind::Address, byteFirst, t.Hex(shift & 0xFE, 2), m,
                           read ? "R" : "W");
                    // The 7-bit address and the direction bit, each an item of its own.
                    const uint32_t line = DecLastLine(lines);
                    TDecText a, am, h7;
                    const std::string_view digits7 = std::string_view(h7.Hex(shift >> 1, 2)).substr(2);
                    a << "Address ";
                    am << "A " << digits7;
                    // The address covers the first seven clocks and ends one sample before the
                    // eighth, where the direction bit's item begins.
                    DecAddRowItem(lines, d, TDecItemKind::Address, byteFirst, rises[7] - 1, line, BitLane,
                                  a.Hex(shift >> 1, 2), am, digits7);
                    DecAddRowItem(lines, d, TDecItemKind::Bit, rises[7], rises[8] - 1, line, BitLane,
                                  read ? "Read" : "Write", read ? "R" : "W", read ? "R" : "W");
                } else {
                    TDecText t;
                    t.Hex(shift, 2) << " ";
                    DecAdd(lines, d, TDecItemKind::Data, byteFirst, t.Char(shift, ""), digits);
                }
                if (sda)
                    open(TDecItemKind::NotAcknowledge, d.DecSample, nackLine, "NACK", "N", "N");
                else
                    open(TDecItemKind::Acknowledge, d.DecSample, DecLastLine(lines), "ACK", "A", "A");
                shift = 0;
                bitCount = 0;
                // The next byte may follow without a start, so the state goes back to Receiving
                // and not to Idle.
                state = TState::Receiving;
            }
        } else if (pScl && !scl) {
            flush();
        } else if (!pSda && sda && pScl && scl) {
            flush();
            // One counted bit is normal here, from the clock pulse that leads into the stop. No
            // bits, several bits, or a stop before the address byte is complete is an error.
            if (state != TState::Idle && (bitCount != 1 || addressNext))
                DecAddError(lines, d, "Error, stop bit after incomplete transfer", "Stop error");
            DecAddRowItem(lines, d, TDecItemKind::Stop, lastRise, d.DecSample, DecLastLine(lines), BitLane,
                          "Stop", "P", "P");
            bitCount = 0;
            state = TState::Idle;
        }
    }
    flush();
    // Only a stop leads back to Idle, so a transfer that the range cuts off ends with this line.
    if (state != TState::Idle) DecAddError(lines, d, "last byte not fully decoded.", "Incomplete");
    DecAdd(lines, d, "end of decoding");
    return lines;
}
