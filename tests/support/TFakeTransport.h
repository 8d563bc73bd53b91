// TFakeTransport: a transport that logs every call and answers from its registers, and a source of two of
// them.
#pragma once

#include "device/TDeviceError.h"
#include "device/TTransport.h"
#include "device/TTransportSelector.h"

#include <cstdint>
#include <string>
#include <vector>

class TFakeTransport : public TTransport {
public:
    void Open() override { Call("open"); }
    void Close() override { Call("close"); }
    uint8_t ReadRegister(uint8_t r) override {
        Call("r" + std::to_string(r));
        return Regs[r % 16];
    }
    void WriteRegister(uint8_t r, uint8_t v) override {
        Call("w" + std::to_string(r) + "=" + std::to_string(v));
        Writes.emplace_back(r, v);
    }
    uint32_t ReadPortValues(uint8_t command) override {
        Call("port " + std::to_string(command));
        return PortWord;
    }
    int32_t ReadBack(uint8_t sizeCode, bool saMode, uint32_t* buffer, const TProgress& progress) override {
        Call("readback " + std::to_string(sizeCode) + (saMode ? " SA" : " TA"));
        for (int32_t i = 0; i < ReadBackCount; ++i)
            buffer[i] = 7000u + static_cast<uint32_t>(i);
        for (int32_t done : ReadBackProgress)
            progress(done);
        return ReadBackCount;
    }

    // Calls counted from 1; the one numbered FailAt throws TDeviceError(FailText) instead of running.
    int FailAt = 0;
    std::string FailText = "fake failure";
    uint8_t Regs[16] = {};
    uint32_t PortWord = 0;
    int32_t ReadBackCount = 0;
    std::vector<int32_t> ReadBackProgress;
    std::vector<std::string> Log;
    std::vector<std::pair<uint8_t, uint8_t>> Writes;

private:
    void Call(const std::string& what) {
        if (static_cast<int>(Log.size()) + 1 == FailAt) {
            Log.push_back(what + " failed");
            throw TDeviceError(FailText);
        }
        Log.push_back(what);
    }
};

// One fake per connection; remembers every choice the controller asked for.
class TFakeTransports : public TTransportSelector {
public:
    TTransport& Select(uint8_t connection, bool demo) override {
        Choices.emplace_back(connection, demo);
        return connection == ConnectionLpt ? Lpt : Usb;
    }
    TFakeTransport Lpt, Usb;
    std::vector<std::pair<uint8_t, bool>> Choices;
};
