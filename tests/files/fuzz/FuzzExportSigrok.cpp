// Fuzz target: the sigrok session export of a record read from the input, the channels shown named by
// the first four bytes; a session written is a whole zip file.
#include "FuzzSupport.h"
#include "core/TChannelModel.h"
#include "core/TDisplayList.h"
#include "core/TRecord.h"
#include "files/uFileFormats.h"
#include "files/uFileUtils.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TRecord record;
    static TNullMessages messages;
    static TFileUtils files(record, messages);
    if (size < 4) return 0;
    uint32_t shown = 0;
    std::memcpy(&shown, data, 4);
    TChannelModel model;
    std::array<TChannel, TChannelModel::ChannelCount> channels{};
    for (int c = 0; c < TChannelModel::ChannelCount; ++c) {
        channels[static_cast<std::size_t>(c)].Enabled = (shown >> c) & 1u;
        channels[static_cast<std::size_t>(c)].Description = std::string(1, static_cast<char>(data[c % 4]));
    }
    model.ReplaceAll({}, channels);
    model.ApplyChannelSetup();
    TDisplayList list;
    BuildDisplayList(list, model);

    const std::string in = FuzzInputFile(data + 4, size - 4, ".alg");
    if (files.LoadData(in).Code != 0 && files.ImportBin(in).Code != 0) std::abort();
    unlink(in.c_str());
    const std::string out = in.substr(0, in.size() - 4) + ".sr";
    TFileRequest context{.Record = record, .Messages = &messages, .List = &list};
    const TFileResult r = FileFormat(TFileFormatId::Sigrok).Writer(out, context);
    // Refused only as too long; a written session is a zip with its version and metadata.
    if (!r.Ok()) {
        if (r.Reason.empty()) std::abort();
        unlink(out.c_str());
        return 0;
    }
    std::ifstream f(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A local file header first, the end of the central directory within its last 22 bytes (no comment).
    if (bytes.size() < 22 || bytes.compare(0, 4, "PK\x03\x04") != 0 ||
        bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") != 0)
        std::abort();
    unlink(out.c_str());
    return 0;
}
