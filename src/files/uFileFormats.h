// The table of file formats: each format once, with its extensions, reader, writer, options and dialogs.
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TFileFormatId { Data, Layout, Bin, BinDescription, Vcd, Sigrok, Image, Session };

using TFileReader = TFileResult (*)(const std::string& path, TFileRequest& context);
using TFileWriter = TFileResult (*)(const std::string& path, const TFileRequest& context);

// The options of TFileOptions a format takes.
enum TFileOptionBits : unsigned {
    OptionNone = 0,
    OptionRunLength = 1,       // read
    OptionGroupsAsVectors = 2, // written
};

// An open or save dialog of the format; Filter nullptr: the program has none.
struct TFileDialogText {
    const char* Title = "";       // "" for none
    const char* Filter = nullptr; // "description|pattern|description|pattern"
    bool MustExist = false;       // an open dialog: path and file must exist
    bool ConfirmOverwrite = false;
};

struct TFileFormat {
    TFileFormatId Id;
    const char* Name;
    std::array<const char*, 2> Extensions; // lower case, without the dot; the first is the default
    bool HoldsRecord;                      // the samples themselves (not a layout, description or picture)
    TFileReader Reader;                    // nullptr: none here
    TFileWriter Writer;
    unsigned Options;
    TFileDialogText Open;
    TFileDialogText Save;

    [[nodiscard]] bool HasExtension(std::string_view ext) const;
    [[nodiscard]] const char* DefaultExtension() const { return Extensions[0]; }
};

std::span<const TFileFormat> FileFormats();
const TFileFormat& FileFormat(TFileFormatId id);
// The record format with a reader (reading) or a writer for a lower-case extension; nullptr when none.
const TFileFormat* RecordFormatFor(std::string_view ext, bool reading);
// The record formats with a reader (reading) or a writer, in the table's order.
std::vector<const TFileFormat*> RecordFormats(bool reading);
// ".alg, .bin or .vcd": the default extensions of the formats, as a message lists them.
std::string ExtensionChoice(std::span<const TFileFormat* const> formats);
std::string ExtensionChoice(std::initializer_list<TFileFormatId> ids);
