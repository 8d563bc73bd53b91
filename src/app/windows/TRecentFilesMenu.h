// TRecentFilesMenu: the recent files as numbered entries of the File menu, above Exit.
#pragma once

#include <array>
#include <functional>
#include <string>

class QAction;
class QMenu;
class TRecentFiles;

class TRecentFilesMenu {
public:
    // The entries stand in menu before the item before; open runs a chosen entry's path.
    TRecentFilesMenu(QMenu& menu, QAction& before, const TRecentFiles& recent,
                     std::function<void(const std::string&)> open);

    // The entries again from the list: shown as many as it holds, with a divider below them.
    void Rebuild();

private:
    const TRecentFiles& FRecent;
    std::function<void(const std::string&)> FOpen;
    // Fixed actions whose texts change: an entry may rebuild the list while it runs.
    std::array<QAction*, 8> FEntries{};
    QAction* FDivider = nullptr;
};
