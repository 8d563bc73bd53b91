// TDemoChannels: the channel names and the counter group that show the demo device's signals.
#pragma once

class TChannelModel;

class TDemoChannels {
public:
    // The name of the group that holds the counter bus.
    static constexpr const char* CounterGroup = "CNT";

    // True while the model is as created: every description the default, no groups.
    [[nodiscard]] static bool Untouched(const TChannelModel& model);
    // Names channels 1..17 after the demo signals and collects the counter bits, least significant
    // first, in one hexadecimal group. The caller applies the channel setup.
    static void Apply(TChannelModel& model);
};
