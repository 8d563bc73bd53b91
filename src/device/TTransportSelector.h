// TTransportSelector: picks the transport of a connection for the controller, with its back ends in place.
#pragma once

#include <cstdint>

class TTransport;

class TTransportSelector {
public:
    static constexpr uint8_t ConnectionLpt = 1, ConnectionUsb = 2;

    virtual ~TTransportSelector() = default;
    // The transport of connection, with the demo device's back ends behind it or the hardware ones; a
    // bridge opened through the back end being replaced is closed first.
    virtual TTransport& Select(uint8_t connection, bool demo) = 0;
};
