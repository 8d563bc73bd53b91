// TDemoChannels: naming the demo signals in the channel model.
#include "TDemoChannels.h"

#include "TSignalSource.h"
#include "core/TChannelModel.h"

#include <string>
#include <utility>

// Only groups and descriptions are compared, so a model whose channels were merely enabled or
// disabled still counts as untouched.
bool TDemoChannels::Untouched(const TChannelModel& model) {
    if (model.GroupCount() != 0) return false;
    for (int i = 0; i < TChannelModel::ChannelCount; ++i)
        if (model.Channel(i).Description != TChannel().Description) return false;
    return true;
}

// Overwrites descriptions without checking Untouched; a caller that wants to keep the user's own
// names has to ask first.
void TDemoChannels::Apply(TChannelModel& model) {
    const int group = model.NewGroup(CounterGroup);
    model.SetGroupRadix(group, 3);
    for (int bit = 0; bit < TDemoSource::CounterBits; ++bit) {
        // Counter bits sit on consecutive channels: bit 2 names channel Counter + 2 "CNT2".
        model.SetDescription(TDemoSource::Counter + bit, std::string(CounterGroup) + std::to_string(bit));
        model.SetChannelGroup(TDemoSource::Counter + bit, group); // appended: bit 0 is the LSB
    }
    // These signals get a name but join no group; taking the channel numbers from TDemoSource
    // keeps each name on its signal.
    const std::pair<int, const char*> lines[] = {
        {TDemoSource::SCL, "SCL"},   {TDemoSource::SDA, "SDA"},   {TDemoSource::SCLK, "SCLK"},
        {TDemoSource::MOSI, "MOSI"}, {TDemoSource::MISO, "MISO"}, {TDemoSource::CS, "/CS"},
        {TDemoSource::TXD, "TXD"},   {TDemoSource::PWM, "PWM"},   {TDemoSource::Strobe, "STB"}};
    for (const auto& [channel, name] : lines)
        model.SetDescription(channel, name);
    model.SetEnabled(TDemoSource::Strobe, true); // the counter bus's clock, for the parallel decoder
}
