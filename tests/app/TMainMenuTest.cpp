// Menu and tool bar tables: every item and button names a command, and every command is reachable.
#include "app/TMainMenu.h"
#include "decoders/TDecoderInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(TMainMenu, EveryItemAndButtonCarriesACommandAndEveryCommandIsReachable) {
    std::array<int, CommandCount> onMenu{}, onToolBar{};
    std::vector<int> decoderItems(Decoders().size());
    const auto menu = MainMenuEntries();
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const bool hasItems = i + 1 < menu.size() && menu[i + 1].Level > menu[i].Level;
        // A menu that opens items is no command; every other entry is one.
        EXPECT_EQ(menu[i].Command == TCommand::None, hasItems) << menu[i].Name;
        // The items of the decoders share one command, each carrying its decoder.
        if (menu[i].Command == TCommand::Decoder)
            ++decoderItems.at(std::size_t(menu[i].Decoder));
        else
            ++onMenu[std::size_t(menu[i].Command)];
    }
    EXPECT_EQ(decoderItems, std::vector<int>(Decoders().size(), 1));
    onMenu[std::size_t(TCommand::Decoder)] = 1;
    for (const auto& e : ToolBarEntries()) {
        EXPECT_EQ(e.Command == TCommand::None, e.Tag == 0) << e.Name;
        ++onToolBar[std::size_t(e.Command)];
    }
    std::set<int> shared;
    for (std::size_t c = 1; c < CommandCount; ++c) {
        EXPECT_LE(onMenu[c], 1) << "command " << c;
        EXPECT_LE(onToolBar[c], 1) << "command " << c;
        EXPECT_GE(onMenu[c] + onToolBar[c], 1) << "command " << c;
        if (onMenu[c] && onToolBar[c]) shared.insert(int(c));
    }
    // The buttons that repeat a menu item run the same command.
    EXPECT_EQ(shared, (std::set<int>{int(TCommand::Open), int(TCommand::Save), int(TCommand::Print),
                                     int(TCommand::Go), int(TCommand::Repeat), int(TCommand::PreviousRecord),
                                     int(TCommand::NextRecord)}));
}

} // namespace
