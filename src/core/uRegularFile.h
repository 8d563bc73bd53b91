// Opening files for reading only when they are regular files, without ever blocking on a FIFO or a device.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// What became of an attempt to read a file.
enum class TReadResult {
    Ok,
    Missing,    // no such file
    NotRegular, // a folder, FIFO, device or socket
    Failed,     // no access, or a read error
};

// Opens path for reading when it is a regular file: the open does not wait (a FIFO or a device is
// refused after the open, by its type) and the file is left in blocking mode. nullptr otherwise, with
// errno set; size gets the file's size.
std::FILE* OpenRegularFile(const std::string& path, int64_t& size, TReadResult* result = nullptr);
// The whole content of a regular file.
TReadResult ReadRegularFile(const std::string& path, std::string& data);
