// TWindowTiling: the Window menu's tiling, the row of minimized windows and the list of child windows.
#pragma once

class QMdiArea;
class QMenu;

class TWindowTiling {
public:
    // windowMenu: lists the child windows each time it opens.
    TWindowTiling(QMdiArea& area, QMenu& windowMenu);

    // The shown child windows side by side (sideBySide) or one above the other, sharing the area.
    void Tile(bool sideBySide);
    void ArrangeIcons();

private:
    void FillWindowMenu();

    QMdiArea& FArea;
    QMenu& FMenu;
};
