// TFileUtils: the program's file commands handed to the formats of the table, one scratch room for all.
#include "uFileUtils.h"

#include "uBinFile.h"
#include "uFileFormats.h"
#include "uVcdExport.h"
#include "uVcdImport.h"

// Runs the program's file commands by building a request from the object's settings and calling
// the reader or writer of the matching row in the format table. Loads, imports and SaveData pass
// their result through Named, which remembers the path on success. Record and messages are held by
// reference and must outlive the object; one scratch buffer serves all commands, so calls on one
// object must not overlap.
TFileUtils::TFileUtils(TRecord& record, TMessages& messages) : FRecord(record), FMessages(messages) {}

TFileUtils::~TFileUtils() = default;

// Built anew for each command, so a changed option takes effect with the next one. It points to
// FScratch and must not outlive this object.
TFileRequest TFileUtils::Context(const TDisplayList* list, TLayout* layout) {
    return {.Record = FRecord,
            .Messages = &FMessages,
            .Scratch = &FScratch,
            .SampleRates = SampleRates,
            .List = list,
            .Layout = layout,
            .Options = {.GroupsAsVectors = VcdGroupsAsVectors,
                        .MapFile = MapBinFiles,
                        .Downsample = VcdDownsample,
                        .OfferDownsample = VcdOfferDownsample},
            .DateText = DateText};
}

TFileResult TFileUtils::Named(const std::string& path, TFileResult result) {
    // A failed command leaves the earlier name standing.
    if (result.Ok()) FileName = path;
    return result;
}

TFileResult TFileUtils::SaveData(const std::string& path, bool rawOnly) {
    const TFileFormat& format = FileFormat(rawOnly ? TFileFormatId::Bin : TFileFormatId::Data);
    return Named(path, format.Writer(path, Context()));
}

TFileResult TFileUtils::LoadData(const std::string& path) {
    // Readers take the request by non-const reference and need a variable; writers accept the
    // temporary.
    TFileRequest context = Context();
    return Named(path, FileFormat(TFileFormatId::Data).Reader(path, context));
}

TFileResult TFileUtils::ImportBin(const std::string& path) {
    TFileRequest context = Context();
    return Named(path, FileFormat(TFileFormatId::Bin).Reader(path, context));
}

TFileResult TFileUtils::ImportVcd(const std::string& path, TLayout& layout) {
    TFileRequest context = Context(nullptr, &layout);
    return Named(path, FileFormat(TFileFormatId::Vcd).Reader(path, context));
}

TFileResult TFileUtils::ImportSigrok(const std::string& path, TLayout& layout) {
    TFileRequest context = Context(nullptr, &layout);
    return Named(path, FileFormat(TFileFormatId::Sigrok).Reader(path, context));
}

TFileResult TFileUtils::SaveBinDescription(const std::string& path, const TDisplayList* list) {
    // Bypasses Named: the description does not hold the samples, so FileName stays.
    return FileFormat(TFileFormatId::BinDescription).Writer(path, Context(list));
}

TFileResult TFileUtils::ExportVcd(const std::string& path, const TDisplayList* list) {
    return FileFormat(TFileFormatId::Vcd).Writer(path, Context(list));
}
