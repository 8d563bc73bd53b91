// Layout file: writing the model, and a checking reader that commits only a complete valid layout.
#include "uLayoutFile.h"

#include "core/TAtomicFile.h"
#include "core/TDisplayList.h"
#include "core/uRegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Turns the channel model into a byte string and back. The bytes are a 7-byte magic, a group
// count, the groups with their member texts, then a fixed number of channel entries; texts take
// fields of fixed size and integers four bytes, lowest first. LayoutBytes and ParseLayout must
// stay in step field for field. A load goes from the file into memory, through ParseLayout into a
// TLayout, and reaches the model only in ApplyLayout, so a refused file changes nothing there.
const char LayoutMagic[7] = {'K', 'O', 'R', 'V', 'E', 'L', '\0'};

namespace {

// A cursor over bytes it does not own, which must outlive it. Each read first checks what is left
// and, when that is too little, returns false without moving.
class TReader {
public:
    TReader(const uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    bool Bytes(void* out, std::size_t n) {
        // FPos never passes FSize, so the subtraction cannot wrap, whereas FPos + n could for a
        // large n.
        if (FSize - FPos < n) return false;
        std::memcpy(out, FData + FPos, n);
        FPos += n;
        return true;
    }
    bool Int32(int32_t& v) {
        uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                 uint32_t(b[3]) << 24);
        return true;
    }
    bool Text(std::string& s) {
        if (FSize - FPos < LayoutStringSize) return false;
        const uint8_t len = FData[FPos];
        s.assign(reinterpret_cast<const char*>(FData + FPos + 1), len);
        // Moves by the whole field and not by len, since a short text is followed by padding.
        FPos += LayoutStringSize;
        return true;
    }
    [[nodiscard]] std::size_t Left() const { return FSize - FPos; }

private:
    const uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

void PutText(std::string& out, const std::string& text) {
    // The length is stored in one byte, so a longer text is cut to 255 bytes.
    const std::size_t len = std::min<std::size_t>(text.size(), 255);
    // Zeroed, so the padding is defined and equal models give equal bytes.
    char field[LayoutStringSize]{};
    field[0] = static_cast<char>(len);
    std::memcpy(field + 1, text.data(), len);
    out.append(field, LayoutStringSize);
}

void PutInt32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

// Returns 0 or -2 and assigns layout only on success. The reason may be null; a wrong magic leaves
// it untouched, while the later refusals fill it.
int ParseLayout(const uint8_t* data, std::size_t size, TLayout& layout, std::string* reason) {
    constexpr int Bad = -2;
    const auto refuse = [reason](std::string why) {
        if (reason) *reason = std::move(why);
        return Bad;
    };
    const auto cut = [&] { return refuse("the file ends early"); };
    TReader in(data, size);
    char magic[7];
    if (!in.Bytes(magic, 7) || std::memcmp(magic, LayoutMagic, 7) != 0) return Bad; // no layout at all
    int32_t groupCount = 0;
    if (!in.Int32(groupCount)) return cut();
    if (groupCount < 0) return refuse("a negative number of groups");
    TLayout result;
    // One bit per channel, kept across all groups: a channel is refused in a second group just as
    // it is twice in the same one. Channel index 4 sets 0x10.
    uint32_t used = 0; // channels already named by a member entry
    int filled = 0;    // groups with members: each needs one of the display rows
    for (int32_t g = 0; g < groupCount; ++g) {
        // Every group needs at least its name, radix and count: no reservation beyond what the file holds.
        if (in.Left() < LayoutStringSize + 8) return cut();
        TGroupList group;
        int32_t memberCount = 0;
        if (!in.Text(group.Name) || !in.Int32(group.Radix) || !in.Int32(memberCount)) return cut();
        const std::string which = "group " + std::to_string(g + 1);
        if (memberCount < 0) return refuse(which + " has a negative number of members");
        if (memberCount > TChannelModel::ChannelCount) // some channel would be in it twice
            return refuse(which + " has more than " + std::to_string(TChannelModel::ChannelCount) +
                          " members");
        for (int32_t m = 0; m < memberCount; ++m) {
            std::string text;
            if (!in.Text(text)) return cut();
            const int channel = TGroupList::ChannelOfText(text);
            if (channel < 0)
                return refuse(which + ": a member past channel " +
                              std::to_string(TChannelModel::ChannelCount));
            if (used & (1u << channel))
                return refuse(which + ": channel " + std::to_string(channel + 1) + " twice");
            used |= 1u << channel;
            // The text is kept beside the number because LayoutBytes writes the text back.
            group.Members.push_back({text, channel});
        }
        // The member count is tested first, so filled grows only for groups that have members;
        // empty ones are not limited here.
        if (memberCount > 0 && ++filled > TDisplayList::MaxRows)
            return refuse("too many groups (more than " + std::to_string(TDisplayList::MaxRows) +
                          " with members)");
        result.Groups.push_back(std::move(group));
    }
    // No count precedes these entries: the size of the Channels array decides how many are read,
    // and LayoutBytes has to write as many.
    for (auto& c : result.Channels) {
        uint8_t enabled = 0;
        int32_t color = 0;
        if (!in.Text(c.Description) || !in.Bytes(&enabled, 1) || !in.Int32(color)) return cut();
        c.Enabled = enabled != 0;
        c.Color = static_cast<uint32_t>(color);
    }
    layout = std::move(result);
    return 0;
}

TFileResult ReadLayout(const std::string& path, TLayout& layout) {
    int64_t size = 0;
    std::FILE* f = OpenRegularFile(path, size); // a FIFO or device is refused without waiting
    if (!f) return TFileResult::Failed(FileCannotOpen, errno);
    // Tested before the buffer is allocated, so an oversized file costs no memory. The cast turns
    // a negative size into a huge one, which is refused too.
    if (static_cast<uint64_t>(size) > MaxLayoutFileSize) {
        std::fclose(f);
        return FileBadContent;
    }
    std::string data(static_cast<std::size_t>(size), '\0');
    // An empty file skips the read and is then refused by ParseLayout for want of a magic.
    const bool ok = data.empty() || std::fread(data.data(), 1, data.size(), f) == data.size();
    // Saved before fclose can change it.
    const int error = errno;
    std::fclose(f);
    if (!ok) return TFileResult::Failed(FileCannotOpen, error);
    std::string reason;
    if (ParseLayout(reinterpret_cast<const uint8_t*>(data.data()), data.size(), layout, &reason) != 0)
        return TFileResult::Refused(FileBadContent, reason);
    return FileOk;
}

std::string LayoutBytes(const TChannelModel& model) {
    std::string out(LayoutMagic, 7);
    PutInt32(out, static_cast<uint32_t>(model.GroupCount()));
    for (int g = 0; g < model.GroupCount(); ++g) {
        const auto& group = model.Group(g);
        PutText(out, group.Name);
        PutInt32(out, static_cast<uint32_t>(group.Radix));
        PutInt32(out, static_cast<uint32_t>(group.Members.size()));
        for (const auto& m : group.Members)
            PutText(out, m.Text);
    }
    // Writes all channels, also those the device does not offer, because the reader expects a
    // fixed number of entries.
    for (int i = 0; i < TChannelModel::ChannelCount; ++i) {
        const auto& c = model.Channel(i);
        PutText(out, c.Description);
        out += static_cast<char>(c.Enabled ? 1 : 0);
        PutInt32(out, c.Color);
    }
    return out;
}

TFileResult SaveLayout(const TChannelModel& model, const std::string& path) {
    // Assembled completely in memory first, so the file is written by a single call.
    const std::string data = LayoutBytes(model);
    if (!WriteFileAtomically(path, data.data(), data.size()))
        return TFileResult::Failed(FileCannotOpen, errno);
    return FileOk;
}

TFileResult LoadLayout(TChannelModel& model, const std::string& path) {
    TLayout layout;
    if (TFileResult r = ReadLayout(path, layout); !r.Ok()) return r;
    ApplyLayout(model, layout);
    return FileOk;
}

void ApplyLayout(TChannelModel& model, const TLayout& layout) {
    model.ReplaceAll(layout.Groups, layout.Channels);
    // Channels the device does not offer leave their groups.
    model.LimitChannels(model.AvailableChannelCount(), true);
    // Comes after the trimming, so the setup is applied to the groups that remain.
    model.ApplyChannelSetup();
}
