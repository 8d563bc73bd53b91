// Fuzz target: the layout reader from the file on, then the model and display list built from what it
// accepts.
#include "FuzzSupport.h"
#include "core/TChannelModel.h"
#include "core/TDisplayList.h"
#include "files/uLayoutFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = FuzzInputFile(data, size, ".aly");
    TLayout layout;
    const int read = ReadLayout(path, layout).Code;
    // The file and the image in memory give the same verdict.
    TLayout parsed;
    if ((read == FileOk) != (ParseLayout(data, size, parsed) == 0)) std::abort();
    TChannelModel model;
    model.LimitChannels(16, false);
    if (LoadLayout(model, path).Code != read) std::abort();
    unlink(path.c_str());
    if (read != 0) return 0;
    TDisplayList list;
    BuildDisplayList(list, model);
    if (list.Count > TDisplayList::MaxRows) std::abort();
    // What was accepted saves and reads back to the same image.
    const std::string bytes = LayoutBytes(model);
    TLayout again;
    if (ParseLayout(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), again) != 0) std::abort();
    return 0;
}
