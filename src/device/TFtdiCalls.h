// TFtdiCalls: the libftdi1 and libusb functions the USB bridge back end calls, as one table, so that a fake
// library can stand in for the real one.
#pragma once

#include <ftdi.h>
#include <libusb.h>

// Each call: its member and the function.
#define QUBRIX_FTDI_CALLS(X)                                                                                 \
    X(New, ftdi_new)                                                                                         \
    X(Free, ftdi_free)                                                                                       \
    X(FindAll, ftdi_usb_find_all)                                                                            \
    X(ListFree, ftdi_list_free)                                                                              \
    X(GetStrings, ftdi_usb_get_strings)                                                                      \
    X(SetInterface, ftdi_set_interface)                                                                      \
    X(OpenDev, ftdi_usb_open_dev)                                                                            \
    X(Close, ftdi_usb_close)                                                                                 \
    X(SetLatencyTimer, ftdi_set_latency_timer)                                                               \
    X(SetBitmode, ftdi_set_bitmode)                                                                          \
    X(ReadData, ftdi_read_data)                                                                              \
    X(WriteData, ftdi_write_data)                                                                            \
    X(UsbOpen, libusb_open)                                                                                  \
    X(UsbClose, libusb_close)

// Members start as null and must all be filled before use, since callers invoke them without
// checking. LoadedCalls returns the table only when every function was found; one missing symbol
// makes the whole library count as absent.
struct TFtdiCalls {
// The pointer type is taken from the library header's own declaration, so a signature cannot drift
// from it. decltype does not evaluate its operand, so naming a function here does not make the
// program link against the library.
#define QUBRIX_FTDI_MEMBER(member, function) decltype(&function) member = nullptr;
    // The loader expands the same list, using the function name as the symbol to look up. A call
    // added to the list is therefore both declared and loaded.
    QUBRIX_FTDI_CALLS(QUBRIX_FTDI_MEMBER)
#undef QUBRIX_FTDI_MEMBER
};
