// TFileUtils: the program's record files through the format table, with the name of the last file.
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"
#include "core/TDataHold.h"
#include "uDataFile.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class TMessages;
class TRecord;
struct TDisplayList;
struct TLayout;

class TFileUtils {
public:
    TFileUtils(TRecord& record, TMessages& messages);
    TFileUtils(const TFileUtils&) = delete;
    TFileUtils& operator=(const TFileUtils&) = delete;
    ~TFileUtils();

    // The device's sample rates by timebase, for legacy files; empty: the default table.
    std::span<const double> SampleRates;

    // rawOnly: the BIN export (the words alone).
    TFileResult SaveData(const std::string& path, bool rawOnly);
    TFileResult LoadData(const std::string& path);
    // list: the rows named in the description and in the dump (none: no rows).
    TFileResult SaveBinDescription(const std::string& path, const TDisplayList* list);
    TFileResult ImportBin(const std::string& path);
    TFileResult ExportVcd(const std::string& path, const TDisplayList* list);
    // Reads a value change dump; on success layout receives the dump's channels and groups for the caller
    // to apply. A damaged dump: -5 with "line <n>: <reason>" as the reason.
    TFileResult ImportVcd(const std::string& path, TLayout& layout);
    // Reads a sigrok session; on success layout receives its channels and names. A damaged session: -5 with
    // "<part>: <reason>" as the reason.
    TFileResult ImportSigrok(const std::string& path, TLayout& layout);

    // The VCD export writes groups as vectors; false: each channel as a bit of its own, with unique names.
    bool VcdGroupsAsVectors = true;
    // The VCD import keeps every nth step of the dump's time grid.
    uint32_t VcdDownsample = 1;
    // A dump longer than a record asks (through the messages) whether to keep every nth step of it.
    bool VcdOfferDownsample = false;
    // The BIN import maps the file instead of reading it, for a program that is done with the record
    // before anyone would change the file (the command-line tool).
    bool MapBinFiles = false;
    // Full path of the last file saved, loaded or imported.
    std::string FileName;
    // The "$date" text of the VCD header; the local date and time when not set.
    std::function<std::string()> DateText;

private:
    TFileRequest Context(const TDisplayList* list = nullptr, TLayout* layout = nullptr);
    // The name of a file that now holds the record, or that the record came from.
    TFileResult Named(const std::string& path, TFileResult result);

    TRecord& FRecord;
    TMessages& FMessages;
    TDataHold::TItems
        FScratch; // a whole record while a reader reads, so a failed read leaves the store as it was
};
