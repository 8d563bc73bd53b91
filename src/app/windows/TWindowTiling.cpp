// TWindowTiling: equal shares above each window's minimum, icons along the bottom, the window list.
#include "TWindowTiling.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>
#include <vector>

// Arranges the child windows of an MDI area and lists them in a menu. Tile divides the area among
// the visible windows that are not minimized, while ArrangeIcons moves only the minimized ones.
// FillWindowMenu runs each time the menu is about to open, so the list follows the area without
// being told of changes. The area and the menu are only referred to, and the menu's connection
// captures this object, which must last as long as the menu can open.
TWindowTiling::TWindowTiling(QMdiArea& area, QMenu& windowMenu) : FArea(area), FMenu(windowMenu) {
    QObject::connect(&FMenu, &QMenu::aboutToShow, &FMenu, [this] { FillWindowMenu(); });
}

void TWindowTiling::Tile(bool sideBySide) {
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : FArea.subWindowList())
        if (w->isVisible() && !w->isMinimized()) shown.push_back(w);
    if (shown.empty()) return;
    const QSize area = FArea.viewport()->size();
    const int total = sideBySide ? area.width() : area.height();
    // Equal shares, but no window below its minimum; the others share what is left.
    std::vector<int> minimum, share(shown.size(), 0);
    // A window's minimum is the larger of the one set and the one its controls need.
    for (QMdiSubWindow* w : shown) {
        const QSize least = w->minimumSize().expandedTo(w->minimumSizeHint());
        minimum.push_back(sideBySide ? least.width() : least.height());
    }
    std::vector<bool> fixed(shown.size(), false);
    // Repeats until no share falls below its minimum; each further pass fixes at least one more
    // window, so it ends. With a total of 100 and minimums 50, 20 and 20, the first pass gives 33,
    // 33 and 34 and fixes the first window; the second gives 50, 25 and 25.
    for (bool changed = true; changed;) {
        changed = false;
        int rest = total, open = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            fixed[i] ? rest -= minimum[i] : ++open;
        for (std::size_t i = 0, k = 0; i < shown.size(); ++i) {
            if (fixed[i]) {
                share[i] = minimum[i];
                continue;
            }
            // The difference of two running totals, so rounding loses no pixel. When all windows
            // are fixed, open is 0 and this line is not reached.
            share[i] = std::max(rest, 0) * int(k + 1) / open - std::max(rest, 0) * int(k) / open;
            ++k;
            if (share[i] < minimum[i]) fixed[i] = changed = true;
        }
    }
    int at = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        QMdiSubWindow* w = shown[i];
        if (w->isMaximized()) w->showNormal();
        if (sideBySide)
            w->setGeometry(at, 0, share[i], area.height());
        else
            w->setGeometry(0, at, area.width(), share[i]);
        at += share[i];
    }
}

void TWindowTiling::ArrangeIcons() {
    // Minimized child windows in a row along the bottom of the area.
    int x = 0;
    const int bottom = FArea.viewport()->height();
    for (QMdiSubWindow* w : FArea.subWindowList()) {
        if (!w->isMinimized()) continue;
        w->move(x, bottom - w->height());
        x += w->width();
    }
}

void TWindowTiling::FillWindowMenu() {
    // The property marks the entries made here, so the menu's own actions stay.
    for (QAction* a : FMenu.actions())
        if (a->property("WindowEntry").toBool()) {
            FMenu.removeAction(a);
            a->deleteLater();
        }
    const auto windows = FArea.subWindowList();
    if (windows.isEmpty()) return;
    QAction* sep = FMenu.addSeparator();
    sep->setProperty("WindowEntry", true);
    int n = 1;
    for (QMdiSubWindow* w : windows) {
        QAction* a = FMenu.addAction(QString("&%1 %2").arg(n++).arg(w->windowTitle()));
        a->setProperty("WindowEntry", true);
        a->setCheckable(true);
        a->setChecked(w == FArea.activeSubWindow());
        QObject::connect(a, &QAction::triggered, &FArea, [this, w] {
            w->showNormal();
            FArea.setActiveSubWindow(w);
        });
    }
}
