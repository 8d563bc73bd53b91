// TriggerSettings: channel conditions as value and edge bits, and the memory split of a size code.
#include "TriggerSettings.h"

// A channel's condition lives in one bit of ValueMask and one of EdgeMask, which Condition joins
// into the enum and SetCondition splits again; EnableMask is changed separately, so setting a
// condition does not enable the channel.
TTriggerCondition TriggerSettings::Condition(int channel) const {
    const bool value = (ValueMask >> channel) & 1u;
    const bool edge = (EdgeMask >> channel) & 1u;
    if (edge) return value ? TTriggerCondition::Rising : TTriggerCondition::Falling;
    return value ? TTriggerCondition::High : TTriggerCondition::Low;
}

// Channels outside 0 to 15 are ignored, which also keeps the shift in range. Falling on channel 3
// clears bit 0x8 in ValueMask and sets it in EdgeMask.
void TriggerSettings::SetCondition(int channel, TTriggerCondition condition) {
    if (channel < 0 || channel >= TriggerChannels) return;
    const uint32_t bit = 1u << channel;
    const bool value = condition == TTriggerCondition::High || condition == TTriggerCondition::Rising;
    const bool edge = condition == TTriggerCondition::Rising || condition == TTriggerCondition::Falling;
    ValueMask = value ? (ValueMask | bit) : (ValueMask & ~bit);
    EdgeMask = edge ? (EdgeMask | bit) : (EdgeMask & ~bit);
}

void TriggerSettings::SetEnabled(int channel, bool enabled) {
    if (channel < 0 || channel >= TriggerChannels) return;
    const uint32_t bit = 1u << channel;
    EnableMask = enabled ? (EnableMask | bit) : (EnableMask & ~bit);
}

// Code 0 gives 8192 items and code 14 gives 122880.
int32_t PreTriggerItems(uint8_t sizeCode) {
    return sizeCode <= 14 ? 8192 * (sizeCode + 1) : 0;
}

// Code 16 gives 8192 items and code 31 gives 131072.
int32_t PostTriggerItems(uint8_t sizeCode) {
    return sizeCode >= 16 && sizeCode <= 31 ? 8192 * (sizeCode - 15) : 0;
}

void TriggerSettings::TakeStoredFields(const TriggerSettings& stored) {
    TriggerLength = stored.TriggerLength;
    TriggerEvents = stored.TriggerEvents;
    SizeCode = stored.SizeCode;
    EnableMask = stored.EnableMask;
    ValueMask = stored.ValueMask;
    EdgeMask = stored.EdgeMask;
}
