// TDecResultTable: the results window's lines as a table (sample, time, text, kind, first, last) with its
// filter by kind and text, and the copy and CSV of the rows shown.
#pragma once

#include "core/TDecItems.h"

#include <cstdint>
#include <string>
#include <vector>

class TDecResultTable {
public:
    enum TColumn { Sample, Time, Text, Kind, First, Last, ColumnCount };
    [[nodiscard]] static const char* ColumnName(int column);

    // The lines of a decoding; the sample and time of a numbered line are read from its text.
    void SetLines(std::vector<std::string> lines);
    // The lines of items, with their kinds and spans.
    void SetItems(const TDecItems& items);
    void Clear();

    // The lines as the decoders made them, all of them, whatever the filter shows.
    [[nodiscard]] const std::vector<std::string>& Lines() const { return FLines; }

    // Shows the lines of kind (-1: any) whose text holds text, regardless of case ("" : any).
    void SetFilter(int kind, const std::string& text);
    [[nodiscard]] int RowCount() const { return static_cast<int>(FShown.size()); }
    // The line shown in row, or -1; the row showing line, or -1.
    [[nodiscard]] int LineOfRow(int row) const;
    [[nodiscard]] int RowOfLine(int line) const;
    // What the cell shows: 8-bit text with the unprintable bytes as ".".
    [[nodiscard]] std::string Cell(int row, int column) const;

    // The lines of rows, each ended by a line feed, as the results window shows them.
    [[nodiscard]] std::string CopyText(const std::vector<int>& rows) const;
    // The rows shown, as qubrix-cli decode --format csv writes them.
    [[nodiscard]] std::string Csv() const;

private:
    void ShowAll();

    std::vector<std::string> FLines;
    TDecItems FItems; // one line item per line, in line order
    std::vector<int> FShown;
    std::vector<int> FRowOfLine; // empty while every line is shown
};
