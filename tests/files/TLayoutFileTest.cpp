// Layout file: byte layout, round trips, the device's channel limit and the checks before a load.
#include "TTempDir.h"
#include "core/TChannelModel.h"
#include "core/TDisplayList.h"
#include "files/uLayoutFile.h"

#include "FilesTestSupport.h"

#include <filesystem>

namespace {

// Builds one fixed text field of the format: a length byte, the text, then zeros up to 256 bytes.
// The text may have at most 255 characters, which is what the length byte can hold and what keeps
// the result at 256.
std::string Field(const std::string& text) {
    std::string f(256, '\0');
    f[0] = static_cast<char>(text.size());
    f.replace(1, text.size(), text);
    return f;
}

// A layout file image: groups of (name, radix, member entry texts), then 32 channels.
struct TLayoutImage {
    // One group takes 264 bytes (a name field, the radix and the member count) plus 256 for each
    // member entry.
    struct TGroup {
        std::string Name;
        int32_t Radix = 3;
        std::vector<std::string> Members;
        // -100 means that no override is set. It cannot be -1 or another small negative number,
        // since the damaged cases write such counts on purpose.
        int32_t CountOverride = -100; // a member count other than the entries written
    };
    std::vector<TGroup> Groups;
    int32_t GroupCountOverride = -100;

    // Writes the image independently of SaveLayout, so the reader is tested against the format and
    // not against the writer. The overrides change only the count fields; the entries that follow
    // stay as given, which yields files whose counts do not match their content.
    [[nodiscard]] std::string Bytes() const {
        std::string s("KORVEL\0", 7);
        s += LE(uint32_t(GroupCountOverride != -100 ? GroupCountOverride : int32_t(Groups.size())), 4);
        for (const auto& g : Groups) {
            s += Field(g.Name) + LE(uint32_t(g.Radix), 4);
            s += LE(uint32_t(g.CountOverride != -100 ? g.CountOverride : int32_t(g.Members.size())), 4);
            for (const auto& m : g.Members)
                s += Field(m);
        }
        // Each channel takes 261 bytes: a 256-byte description, one enabled byte and a 4-byte
        // colour. Their number is fixed, so the file has no count for them.
        for (int i = 0; i < 32; ++i)
            s += Field("c" + std::to_string(i)) + char(i % 2) + LE(0x010203u * i, 4);
        return s;
    }
};

// The size is 7 magic bytes, 4 for the group count and 32 * 261 for the channels: 11 + 8352 =
// 8363.
TEST(LayoutFile, ModelWithoutGroupsRoundTripsIn8363Bytes) {
    TTempDir dir;
    TChannelModel model;
    for (int i = 0; i < 32; ++i) {
        model.SetDescription(i, "ch " + std::to_string(i));
        model.SetEnabled(i, i % 3 == 0);
        model.SetColor(i, 0x00100000u + i);
    }
    const std::string path = dir.File("a.aly");
    ASSERT_EQ(SaveLayout(model, path).Code, 0);
    EXPECT_EQ(std::filesystem::file_size(path), 8363u);
    const std::string bytes = TTempDir::ReadAll(path);
    EXPECT_EQ(bytes.substr(0, 11), std::string("KORVEL\0\0\0\0\0", 11));
    EXPECT_EQ(bytes.substr(11, 256), Field("ch 0")); // unused bytes of a field are zero
    // The enabled byte and colour of channel 0: 0 % 3 is 0, hence 1, then 0x00100000 in
    // little-endian order.
    EXPECT_EQ(bytes.substr(11 + 256, 5), std::string("\x01\x00\x00\x10\x00", 5));

    TChannelModel loaded;
    ASSERT_EQ(LoadLayout(loaded, path).Code, 0);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(loaded.Channel(i).Description, "ch " + std::to_string(i));
        EXPECT_EQ(loaded.Channel(i).Enabled, i % 3 == 0);
        EXPECT_EQ(loaded.Channel(i).Color, 0x00100000u + i);
    }
    // With no groups in the file there is none to show, which the model expresses as -1.
    EXPECT_EQ(loaded.GroupCount(), 0);
    EXPECT_EQ(loaded.ShownGroup(), -1);
}

// Member order carries meaning, as the first member is the lowest bit. Channel 6 is therefore
// added before channel 2: a save or load that sorted the members would swap them and fail.
TEST(LayoutFile, GroupsKeepOrderRadixAndMemberOrder) {
    TTempDir dir;
    TChannelModel model;
    const int a = model.NewGroup("A");
    const int b = model.NewGroup("B");
    model.SetChannelGroup(6, a); // channel 7 first: the least significant bit
    model.SetChannelGroup(2, a);
    model.SetChannelGroup(20, b);
    model.SetGroupRadix(a, 1);
    model.SetGroupRadix(b, 0);
    // A group without members must survive the round trip, and at its own position.
    model.NewGroup("EMPTY");
    // Longer than the 255 characters a field can hold. The save succeeds and cuts the text, as the
    // check on channel 4 below shows.
    model.SetDescription(4, std::string(300, 'x'));
    const std::string path = dir.File("g.aly");
    ASSERT_EQ(SaveLayout(model, path).Code, 0);
    // Three groups, three member entries (two in A, one in B, none in EMPTY) and the 32 channels:
    // 11 + 792 + 768 + 8352 = 9923 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 11u + 3 * 264 + 3 * 256 + 32 * 261);

    TChannelModel loaded;
    ASSERT_EQ(LoadLayout(loaded, path).Code, 0);
    ASSERT_EQ(loaded.GroupCount(), 3);
    EXPECT_EQ(loaded.Group(0).Name, "A");
    EXPECT_EQ(loaded.Group(0).Radix, 1);
    ASSERT_EQ(loaded.Group(0).Members.size(), 2u);
    // Entry texts count channels from 1 while the Channel field counts from 0, so "7. channel" is
    // channel 6.
    EXPECT_EQ(loaded.Group(0).Members[0].Text, "7. channel");
    EXPECT_EQ(loaded.Group(0).Members[0].Channel, 6);
    EXPECT_EQ(loaded.Group(0).Members[1].Channel, 2);
    EXPECT_EQ(loaded.Group(1).Radix, 0);
    EXPECT_EQ(loaded.Group(2).Members.size(), 0u);
    EXPECT_EQ(loaded.GroupOfChannel(20), 1);
    // The choice index is one above the group index: channel 6 is in group 0 and gives 1.
    EXPECT_EQ(loaded.ChoiceIndexOfChannel(6), 1);
    EXPECT_EQ(loaded.Channel(4).Description, std::string(255, 'x'));
    EXPECT_EQ(loaded.ShownGroup(), 0); // the channel setup shows the first group
    // Follows the order one step further, into the rows the display uses.
    TDisplayList list;
    BuildDisplayList(list, loaded);
    ASSERT_GE(list.Count, 2);
    EXPECT_EQ(list.Rows[0].Channels[0], 6);
    EXPECT_EQ(list.Rows[0].Channels[1], 2);
}

// The file names channels 3, 17 and 32, that is indexes 2, 16 and 31. With the model limited to 16
// channels only index 2 stays in the group. The load still succeeds, and the descriptions and
// colours of the unavailable channels are taken over.
TEST(LayoutFile, UnavailableChannelsLeaveTheirGroups) {
    TTempDir dir;
    const std::string path = dir.File("l.aly");
    TTempDir::WriteAll(path, TLayoutImage{{{"G", 3, {"3. channel", "17. channel", "32. channel"}}}}.Bytes());
    TChannelModel model;
    model.LimitChannels(16, false);
    ASSERT_EQ(LoadLayout(model, path).Code, 0);
    ASSERT_EQ(model.Group(0).Members.size(), 1u);
    EXPECT_EQ(model.Group(0).Members[0].Channel, 2);
    EXPECT_EQ(model.GroupOfChannel(16), -1);
    EXPECT_EQ(model.Channel(31).Description, "c31"); // still loaded
    EXPECT_EQ(model.Channel(31).Color, 0x010203u * 31);
}

// Files the reader refuses leave the model exactly as it was.
TEST(LayoutFile, DamagedFilesChangeNothing) {
    using G = TLayoutImage::TGroup;
    const std::string valid = TLayoutImage{{G{"G", 3, {"1. channel"}}}}.Bytes();
    TLayoutImage tooMany;
    // Each group has one member, and the numbers run from 1 to 32 and then start again at 1. Since
    // there are only 32 channels, 33 groups with members cannot do without a repeated channel.
    for (int i = 0; i < 33; ++i)
        tooMany.Groups.push_back({"g" + std::to_string(i), 3, {std::to_string(i % 32 + 1) + ". channel"}});
    struct TCase {
        const char* Name;
        std::string Data;
        int Code;
    };
    // The counts are tested at both extremes, because a reader that trusted them would loop or
    // allocate far past the file: 100000 members would need 25,600,000 bytes. The number at the
    // start of an entry decides the channel, so "5. x" repeats "5. channel". Trailing bytes are
    // the one deviation that loads.
    const std::vector<TCase> cases = {
        {"data file magic", std::string("KORVEF0\0", 8) + valid.substr(8), FileBadContent},
        {"empty file", "", FileBadContent},
        {"ends early", valid.substr(0, valid.size() - 1), FileBadContent},
        {"ends inside a group", valid.substr(0, 11 + 100), FileBadContent},
        {"trailing bytes are not checked", valid + "xyz", 0},
        {"negative group count", TLayoutImage{{}, -1}.Bytes(), FileBadContent},
        {"huge group count", TLayoutImage{{}, 0x7FFFFFFF}.Bytes(), FileBadContent},
        {"negative member count", TLayoutImage{{G{"G", 3, {}, -5}}}.Bytes(), FileBadContent},
        {"member count past the file", TLayoutImage{{G{"G", 3, {"1. channel"}, 100000}}}.Bytes(),
         FileBadContent},
        {"channel 0", TLayoutImage{{G{"G", 3, {"0. channel"}}}}.Bytes(), FileBadContent},
        {"channel 33", TLayoutImage{{G{"G", 3, {"33. channel"}}}}.Bytes(), FileBadContent},
        {"no number", TLayoutImage{{G{"G", 3, {"channel"}}}}.Bytes(), FileBadContent},
        {"channel in two groups",
         TLayoutImage{{G{"G", 3, {"5. channel"}}, G{"H", 3, {"5. channel"}}}}.Bytes(), FileBadContent},
        {"channel twice in a group", TLayoutImage{{G{"G", 3, {"5. channel", "5. x"}}}}.Bytes(),
         FileBadContent},
        {"33 groups with members", tooMany.Bytes(), FileBadContent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        TChannelModel model;
        const int g = model.NewGroup("MINE");
        model.SetChannelGroup(9, g);
        model.SetDescription(3, "kept");
        // The model's own file image serves as a snapshot, so one comparison covers groups,
        // members, descriptions, flags and colours. The shown group is not part of the format and
        // needs its own check.
        const std::string before = LayoutBytes(model);
        const std::string path = dir.File("bad.aly");
        TTempDir::WriteAll(path, c.Data);
        EXPECT_EQ(LoadLayout(model, path).Code, c.Code);
        // The case with trailing bytes loads and replaces the model, so there is nothing unchanged
        // to check.
        if (c.Code != 0) {
            EXPECT_EQ(LayoutBytes(model), before);
            EXPECT_EQ(model.ShownGroup(), 0);
        }
    }
    TChannelModel model;
    EXPECT_EQ(LoadLayout(model, "/nonexistent/x.aly").Code, -1);
}

TEST(LayoutFile, FailedSaveKeepsThePreviousFile) {
    TTempDir dir;
    TChannelModel model;
    EXPECT_EQ(SaveLayout(model, dir.File("missing/folder/x.aly")).Code, -1);
    // A folder in the target's place cannot be replaced.
    std::filesystem::create_directory(dir.File("taken.aly"));
    // Makes the folder non-empty, so the check below can show that the failed save neither removed
    // nor emptied it.
    TTempDir::WriteAll(dir.File("taken.aly/inside"), "kept");
    EXPECT_EQ(SaveLayout(model, dir.File("taken.aly")).Code, -1);
    EXPECT_EQ(TTempDir::ReadAll(dir.File("taken.aly/inside")), "kept");
}

} // namespace
