// TRecordingNameColumn: records the name-column rows the channel model hands out on apply.
#pragma once

#include "core/TChannelModel.h"

#include <string>
#include <vector>

class TRecordingNameColumn final : public TNameColumnListener {
public:
    void NameColumnChanged(const std::vector<std::string>& rows) override {
        Rows = rows;
        ++Calls;
    }
    std::vector<std::string> Rows;
    int Calls = 0;
};
