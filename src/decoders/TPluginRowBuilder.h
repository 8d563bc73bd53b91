// TPluginRowBuilder: a plugin stack's annotations as decoder rows, one per annotation row with items.
#pragma once

#include "core/TDecoderPlugin.h"
#include "core/TDecoderRows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TPluginRowBuilder {
public:
    // The library's UTF-8 texts into the program's 8-bit ones.
    using TTextConversion = std::function<std::string(const std::string&)>;
    // stack: the decoders of the run, bottom first; the items count their samples from triggerSample.
    TPluginRowBuilder(std::vector<const TPluginDecoder*> stack, double sampleRate, int64_t triggerSample,
                      TTextConversion text = {});

    void Add(const TPluginAnnotation& annotation);
    [[nodiscard]] int64_t Count() const { return FCount; }
    // The rows with items, decoder after decoder from the bottom, each in its decoder's row order; a
    // row's items in the order of their samples.
    [[nodiscard]] std::vector<TDecoderRow> Rows() const;

    // The key that every row of this stack starts with ("sigrok:i2c,eeprom24xx:"): a later run of the same
    // stack replaces them.
    [[nodiscard]] const std::string& KeyPrefix() const { return FKeyPrefix; }

private:
    struct TPending {
        uint64_t Start, End;
        TDecItemKind Kind;
        std::vector<std::string> Texts;
    };
    struct TLevel {
        const TPluginDecoder* Decoder;
        std::vector<int> RowOfClass;             // the decoder's row of each class; Rows.size(): none
        std::vector<std::vector<TPending>> Rows; // one more than the decoder has: classes in no row
    };
    std::vector<TLevel> FLevels;
    double FRate;
    int64_t FTrigger;
    int64_t FCount = 0;
    std::string FKeyPrefix;
    TTextConversion FText;
};
