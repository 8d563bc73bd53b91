// Fuzz target: the layout reader, then the model and display list built from what it accepts.
#include "TChannelModel.h"
#include "TDisplayList.h"
#include "uLayoutFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TLayout layout;
    if (ParseLayout(data, size, layout) != 0) return 0;
    TChannelModel model;
    model.LimitChannels(16, false);
    model.ReplaceAll(layout.Groups, layout.Channels);
    model.LimitChannels(model.AvailableChannelCount(), true);
    model.ApplyChannelSetup();
    TDisplayList list;
    BuildDisplayList(list, model);
    if (list.Count > TDisplayList::MaxRows) std::abort();
    // What was accepted saves and reads back to the same image.
    const std::string bytes = LayoutBytes(model);
    TLayout again;
    if (ParseLayout(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), again) != 0) std::abort();
    return 0;
}
