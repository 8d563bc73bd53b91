// TWOwnrScrllBar: a self-drawn scroll bar with 64-bit range and three coloured cursor marks.
#pragma once

#include "display/TScrollBarModel.h"

#include <QPalette>
#include <QWidget>

class QMenu;
class QTimer;

class TWOwnrScrllBar : public QWidget {
    Q_OBJECT
public:
    explicit TWOwnrScrllBar(QWidget* parent = nullptr, TOSBKind kind = osbHorizontal);

    // The parameters, marks and mouse logic; the view model couples to it directly.
    [[nodiscard]] TScrollBarModel& Model() { return FModel; }
    [[nodiscard]] const TScrollBarModel& Model() const { return FModel; }

    void SetKind(TOSBKind kind);
    [[nodiscard]] TOSBKind Kind() const { return FModel.Kind(); }
    void SetParams(int64_t pageSize, int64_t max, int64_t min, int64_t position) {
        FModel.SetParams(pageSize, max, min, position);
    }
    void SetPosition(int64_t v) { FModel.SetPosition(v); }
    void SetPageSize(int64_t v) { FModel.SetPageSize(v); }
    void SetMin(int64_t v) { FModel.SetMin(v); }
    void SetMax(int64_t v) { FModel.SetMax(v); }
    [[nodiscard]] int64_t Position() const { return FModel.Position(); }
    [[nodiscard]] int64_t PageSize() const { return FModel.PageSize(); }
    [[nodiscard]] int64_t Min() const { return FModel.Min(); }
    [[nodiscard]] int64_t Max() const { return FModel.Max(); }
    void SetSmallChange(int64_t v) { FModel.SmallChange = v; }
    void SetLargeChange(int64_t v) { FModel.LargeChange = v; }
    void SetButtonSize(int v);
    void SetCursorPosition(int index, int64_t position) { FModel.SetCursorPosition(index, position); }
    void SetCursorColor(int index, uint32_t color) { FModel.SetCursorColor(index, color); }
    // The palette colour the thumb is filled with (the button colour unless set).
    void SetThumbRole(QPalette::ColorRole role);
    // Right clicks open this menu.
    void SetPopupMenu(QMenu* menu) { FPopup = menu; }
    [[nodiscard]] QTimer* RepeatTimer() const { return FTimer; }

signals:
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TScrollBarModel FModel;
    QTimer* FTimer;
    QMenu* FPopup = nullptr;
    QPalette::ColorRole FThumbRole = QPalette::Button;
};
