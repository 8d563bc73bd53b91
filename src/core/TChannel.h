// TChannel: what the model knows of one input channel.
#pragma once

#include <cstdint>
#include <string>

struct TChannel {
    std::string Description = "channel";
    bool Enabled = false;
    uint32_t Color = 3389781; // 0x00BBGGRR
    int GroupId = -1;         // the group choice: a group's Id, or -1 for "<none>"
    bool Available = true;
};
