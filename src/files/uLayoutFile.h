// Layout file: the whole channel and group model in a binary file, read completely before it is applied.
#pragma once

#include "TFileResult.h"
#include "core/TChannel.h"
#include "core/TChannelModel.h"
#include "core/TGroupList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern const char LayoutMagic[7]; // "KORVEL" + NUL
constexpr int LayoutStringSize = 256;
constexpr int LayoutChannelRecordSize = LayoutStringSize + 1 + 4;
// Larger files are not layouts (32 full groups need about 270 KB).
constexpr std::size_t MaxLayoutFileSize = 64u << 20;

// A layout as read from a file, checked but not yet applied.
struct TLayout {
    std::vector<TGroupList> Groups;
    std::array<TChannel, TChannelModel::ChannelCount> Channels{};
};

// Checks and decodes a whole layout file image: 0, or -2 for a wrong magic or a damaged file.
// reason, if given, receives which check failed ("group 2: channel 5 twice").
int ParseLayout(const uint8_t* data, std::size_t size, TLayout& layout, std::string* reason = nullptr);
// Reads and decodes a layout file: -1 when it cannot be opened or read, -5 when ParseLayout refuses it.
TFileResult ReadLayout(const std::string& path, TLayout& layout);
// The file image of a model.
std::string LayoutBytes(const TChannelModel& model);

// Puts a checked layout into the model, limited to its available channel count, and applies the setup.
void ApplyLayout(TChannelModel& model, const TLayout& layout);
// -1 when the file cannot be written (the previous file then stays as it was).
TFileResult SaveLayout(const TChannelModel& model, const std::string& path);
// As ReadLayout; on any failure the model is unchanged. On success the model holds the file's groups and
// channels, limited to its available channel count, and the channel setup is applied.
TFileResult LoadLayout(TChannelModel& model, const std::string& path);
