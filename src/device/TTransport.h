// TTransport: one wire to the analyzer - opening, register access, the capture start and the read-back.
#pragma once

#include "Registers.h"
#include "core/TriggerSettings.h"

#include <cstdint>
#include <functional>
#include <string>

// What a capture start writes: the trigger fields, the firmware kind and the timebase register value.
struct TCaptureSetup {
    TriggerSettings Trigger;
    bool SAMode = false;
    uint8_t Timebase = 0; // register 3 as written on TA firmware (index or external clock, falling edge)
};

class TTransport {
public:
    using TProgress = std::function<void(int32_t done)>;

    virtual ~TTransport() = default;

    // Opens and initialises the wire; throws TDeviceError with the text for the user.
    virtual void Open() = 0;
    // Releases what Open took; may throw.
    virtual void Close() = 0;
    // Both throw TDeviceError on a failed cycle or transfer.
    virtual uint8_t ReadRegister(uint8_t r) = 0;
    virtual void WriteRegister(uint8_t r, uint8_t v) = 0;
    // The 32 inputs after the port command (the control shadow without its low bits).
    virtual uint32_t ReadPortValues(uint8_t command) = 0;
    // Reads a finished capture's memory into buffer (DeviceMemoryWords words) and returns the record's
    // word count; progress gets the words done so far, which may pass the memory size.
    virtual int32_t ReadBack(uint8_t sizeCode, bool saMode, uint32_t* buffer, const TProgress& progress) = 0;

    // The set-up registers in the device's order, then the run command; controlShadow takes the run
    // command just before it is written.
    void StartCapture(const TCaptureSetup& s, uint8_t& controlShadow);

    // Messages that do not stop the transfer (the controller shows them as errors).
    std::function<void(const std::string&)> OnMessage;

protected:
    static constexpr int32_t LastWord = DeviceMemoryWords - 1; // a read-back keeps at most this many words
    static constexpr int32_t ProgressStep = 16384;

    // The advances past the read-back mark; returns the word count k after them.
    int32_t StepPastMark(int32_t k, bool saMode);
    // The two commands that close a whole read-back.
    void EndReadBack();
    void Message(const std::string& text) const;
    // A word from its four register 0 bytes, low byte first.
    static uint32_t WordAt(const uint8_t* b) {
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
};
