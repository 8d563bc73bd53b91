// TPrintGeometry: where the names column and the waveform go on a printed page.
#pragma once

#include <cstdint>
#include <string>

struct TPrintRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const TPrintRect&) const = default;
};

struct TPrintGeometry {
    TPrintRect Names;    // DrawNames
    TPrintRect Waveform; // Render
    TPrintRect Footer;   // the file name and the date, below both

    // pageWidth x pageHeight: the printable page in printer pixels. The names column keeps the share
    // of the Wave window that it has on screen (nameColumnWidth of waveWindowWidth).
    static TPrintGeometry ForPage(int pageWidth, int pageHeight, int nameColumnWidth, int waveWindowWidth);
    // The footer's line: the record's file (or that it has none) and when it was printed.
    static std::string FooterText(const std::string& fileName, const std::string& date);
};
