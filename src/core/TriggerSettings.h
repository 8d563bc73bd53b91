// TriggerSettings: the whole trigger setup that a capture is started with.
#pragma once

#include <cstdint>

enum class TTriggerCondition { Low, High, Falling, Rising };

struct TriggerSettings {
    static constexpr int TriggerChannels = 16; // channels 17..32 cannot trigger

    uint8_t TriggerLength = 1; // 1..15
    uint8_t TriggerEvents = 1; // 1..15
    uint8_t SizeCode = 0;      // 0..14: 8K x (code + 1) items before the trigger; 16..31: none
    uint32_t EnableMask = 0;
    uint32_t ValueMask = 0;
    uint32_t EdgeMask = 0;
    bool ExternalEnabled = false;
    int32_t ExternalHigh = 1;
    bool InvertInternal = false;

    [[nodiscard]] TTriggerCondition Condition(int channel) const;
    void SetCondition(int channel, TTriggerCondition condition);
    [[nodiscard]] bool Enabled(int channel) const { return (EnableMask >> channel) & 1u; }
    void SetEnabled(int channel, bool enabled);

    // The fields a data file brings back: the condition, its length and events and the memory split; the
    // external input and the inversion stay as they are.
    void TakeStoredFields(const TriggerSettings& stored);

    bool operator==(const TriggerSettings&) const = default;
};

// Stored items before the trigger for a size code.
int32_t PreTriggerItems(uint8_t sizeCode);
// Stored items from the trigger on, for codes 16..31; 0 for the others.
int32_t PostTriggerItems(uint8_t sizeCode);
