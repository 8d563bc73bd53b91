// TDrawnList: a list of fixed-height text rows drawn by the program, with one selectable row.
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class TDrawnList : public QWidget {
    Q_OBJECT
public:
    TDrawnList(int rowHeight, bool selectable, QWidget* parent = nullptr);

    void SetTexts(const std::vector<std::string>& texts);
    [[nodiscard]] const std::vector<std::string>& Texts() const { return FTexts; }
    [[nodiscard]] int RowHeight() const { return FRowHeight; }
    [[nodiscard]] int Selected() const { return FSelected; }
    void SetSelected(int row);
    // Row under a point of the widget, -1 below the last row.
    [[nodiscard]] int RowAt(int y) const;

    // Colours of a row; without it rows use the window text on the window colour.
    std::function<void(int row, QColor& text, QColor& back)> RowColors;
    // A key first goes here; false leaves it to the list, which moves the selection.
    std::function<bool(QKeyEvent* event)> OnKey;
    std::function<void(int row)> OnSelect; // the user selected a row
    std::function<void()> OnDoubleClick;
    std::function<void(int delta)> OnWheel;
    std::function<void()> OnResized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UserSelect(int row);

    int FRowHeight;
    bool FSelectable;
    std::vector<std::string> FTexts;
    int FSelected = -1;
};
