// The table of decoders: its order, valid defaults, the item kinds each run gives and the decoder rows'
// names.
#include "decoders/TDecoderInfo.h"
#include "core/TDataHold.h"
#include "decoders/TDecSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

TEST(DecoderTable, RowsAreInKindOrderWithDistinctNames) {
    std::set<std::string> sections, menus, dialogs, words;
    for (std::size_t i = 0; i < Decoders().size(); ++i) {
        const TDecoderInfo& d = Decoders()[i];
        EXPECT_EQ(int(d.Kind), int(i));
        EXPECT_EQ(&Decoder(d.Kind), &d);
        EXPECT_EQ(DecoderOfCliName(d.CliName), &d);
        EXPECT_TRUE(sections.insert(d.Section).second) << d.Section;
        EXPECT_TRUE(menus.insert(d.MenuName).second) << d.MenuName;
        EXPECT_TRUE(dialogs.insert(d.DialogName).second) << d.DialogName;
        EXPECT_TRUE(words.insert(d.CliName).second) << d.CliName;
        // Its lines are channel boxes, or (the parallel bus) the first of its options names them.
        EXPECT_FALSE(d.Channels.empty() && d.Options.empty()) << d.Name;
    }
    EXPECT_EQ(DecoderOfCliName("uart"), nullptr);
}

// Every decoder runs on its defaults over a busy record and gives only the kinds of items it names; the
// ones with a row are those that give more than statistics.
TEST(DecoderTable, DefaultsAreValidAndRunsGiveTheirItemKinds) {
    TDataHold store;
    uint32_t x = 12345;
    const int count = 40000;
    for (int i = 0; i < count; ++i) {
        if (i % 7 == 0) x = x * 1103515245u + 12345u;
        store.Items()[i] = x >> 8;
    }
    store.Load(count, false);
    for (const TDecoderInfo& d : Decoders()) {
        SCOPED_TRACE(d.Name);
        const TDecValues values = d.Defaults();
        ASSERT_EQ(d.Validate(values), "");
        const TDecItems items = d.Run(store, {}, values);
        ASSERT_GT(items.Size(), 1u);
        std::set<TDecItemKind> given;
        for (std::size_t i = 0; i < items.Size(); ++i)
            given.insert(items[i].Kind);
        for (const TDecItemKind k : given)
            EXPECT_NE(std::find(d.ItemKinds.begin(), d.ItemKinds.end(), k), d.ItemKinds.end())
                << DecItemKindName(k);
        EXPECT_EQ(d.HasRow(), given.size() > 1 || !given.count(TDecItemKind::Statistics));
    }
}

TEST(DecoderTable, RowNamesLeaveOutTheLinesNotInUse) {
    const TDecoderInfo& spi = Decoder(TDecKind::SPI);
    TDecValues v = spi.Defaults();
    v.Channels = {9, 8, 0, 31};
    EXPECT_EQ(spi.RowName(v), "SPI 10/9/1/32");
    v.Options[2] = 1; // ignore SS
    EXPECT_EQ(spi.RowName(v), "SPI 10/9/1");
    EXPECT_EQ(Decoder(TDecKind::RS232).RowName(Decoder(TDecKind::RS232).Defaults()), "RS-232 1");
    EXPECT_FALSE(Decoder(TDecKind::Freq).HasRow());
}

// A stored setup runs again as the decoder runs on its values, at the rate and trigger of the record it
// is run on; values that do not fit the decoder or fail its checks give the dialog's message, no items.
TEST(DecoderSetup, RunsAgainAsTheDecoderOrNamesWhatIsWrong) {
    TDataHold store;
    uint32_t x = 777;
    for (int i = 0; i < 20000; ++i) {
        if (i % 5 == 0) x = x * 1103515245u + 12345u;
        store.Items()[i] = x >> 8;
    }
    store.Load(20000, false);
    const TDecoderInfo& uart = Decoder(TDecKind::RS232);
    TDecSetup setup{TDecKind::RS232, uart.Defaults(), {}};
    setup.Context.SampleRate = 1; // not the record's: the run takes the rate it is given
    TDecContext context;
    context.SampleRate = 1e6;
    context.TriggerSample = 300;
    const TDecSetupRun run = RunDecSetup(store, setup, 1e6, 300);
    ASSERT_EQ(run.Error, "");
    EXPECT_EQ(run.Name, uart.RowName(setup.Values));
    EXPECT_EQ(run.Items.Lines(), uart.Run(store, context, setup.Values).Lines());

    TDecSetup shortValues = setup;
    shortValues.Values.Options.pop_back();
    EXPECT_EQ(RunDecSetup(store, shortValues, 1e6, 0).Error, "Invalid settings");
    TDecSetup noChannel = setup;
    noChannel.Values.Channels[0] = -1;
    const TDecSetupRun refused = RunDecSetup(store, noChannel, 1e6, 0);
    EXPECT_EQ(refused.Error, "Invalid " + uart.Validate(noChannel.Values));
    EXPECT_EQ(refused.Items.Size(), 0u);
}

} // namespace
