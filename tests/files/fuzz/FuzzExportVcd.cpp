// Fuzz target: the VCD export of a record read from the input, with one group made of the channels the
// first four bytes name.
#include "FuzzSupport.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TDisplayList.h"
#include "core/TRecord.h"
#include "files/uFileUtils.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TRecord record;
    static TDataHold& store = record.Store();
    static TNullMessages messages;
    static TFileUtils files(record, messages);
    if (size < 4) return 0;
    uint32_t grouped = 0;
    std::memcpy(&grouped, data, 4);
    TChannelModel model;
    std::array<TChannel, TChannelModel::ChannelCount> channels{};
    std::vector<TGroupList> groups(1);
    groups[0].Name = "BUS";
    for (int c = 0; c < TChannelModel::ChannelCount; ++c) {
        channels[static_cast<std::size_t>(c)].Enabled = (c % 3) != 2;
        if (grouped & (1u << c)) groups[0].AddMember(c);
    }
    model.ReplaceAll(groups, channels);
    model.ApplyChannelSetup();
    TDisplayList list;
    BuildDisplayList(list, model);
    files.DateText = [] { return std::string("fuzz"); };

    // A data file when the rest is one, else the rest as raw words.
    const std::string in = FuzzInputFile(data + 4, size - 4, ".alg");
    if (files.LoadData(in).Code != 0 && files.ImportBin(in).Code != 0) std::abort();
    unlink(in.c_str());
    const std::string out = in.substr(0, in.size() - 4) + ".vcd";
    if (files.ExportVcd(out, &list).Code != 0) std::abort();
    // One time line per stored item after the header, and the time that ends the last one.
    std::ifstream dump(out, std::ios::binary);
    std::string line;
    int64_t times = 0;
    bool body = false;
    while (std::getline(dump, line)) {
        if (body && !line.empty() && line[0] == '#') ++times;
        if (line == "$enddefinitions $end\r") body = true;
    }
    unlink(out.c_str());
    if (!body || times != int64_t(store.ItemCount()) + (store.ItemCount() > 0 ? 1 : 0)) std::abort();
    return 0;
}
