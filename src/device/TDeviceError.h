// TDeviceError: a transport failure carrying the text the controller shows.
#pragma once

#include <stdexcept>
#include <string>

class TDeviceError : public std::runtime_error {
public:
    explicit TDeviceError(const std::string& message) : std::runtime_error(message) {}
};

// Raised by a direct port access that the operating system refused.
class TPrivilegedInstruction : public std::runtime_error {
public:
    explicit TPrivilegedInstruction(const std::string& why) : std::runtime_error(why) {}
};
