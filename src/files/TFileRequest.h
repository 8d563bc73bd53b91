// TFileRequest: what a format's reader or writer works on besides the path.
#pragma once

#include "core/TDataHold.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class TChannelModel;
class TMessages;
class TRecord;
struct TDisplayList;
struct TLayout;

// The choices a format offers.
struct TFileOptions {
    bool GroupsAsVectors = true;  // VCD export; false: each channel as a bit of its own, with unique names
    bool RunLength = false;       // BIN import: the words are run-length items
    uint32_t Downsample = 1;      // VCD import: every nth step of the dump's time grid is kept
    bool OfferDownsample = false; // VCD import: a dump longer than a record asks whether to keep every nth
};

struct TFileRequest {
    TRecord& Record;
    TMessages* Messages = nullptr;        // a reader's warnings; none: not shown
    TDataHold::TItems* Scratch = nullptr; // room for a whole record; none: a reader makes its own
    // The device's rates by timebase, for legacy files; empty: the defaults.
    std::span<const double> SampleRates{};
    const TDisplayList* List = nullptr;      // the rows a writer names (none: no rows)
    const TChannelModel* Channels = nullptr; // channel descriptions (none: the defaults)
    TLayout* Layout = nullptr;               // receives a dump's channels and groups
    double* ReadRate = nullptr; // receives a dump's own sample rate, also one the device cannot have
    TFileOptions Options{};
    std::function<std::string()> DateText{}; // the VCD "$date"; the local date and time when not set
};
