// uQtColor: the program's 0x00BBGGRR colours to and from QColor, and the system colour dialog.
#pragma once

#include <QColor>
#include <QColorDialog>

#include <cstdint>
#include <optional>

inline QColor ToQColor(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline uint32_t FromQColor(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

// The colour dialog, fully expanded, any solid colour; nothing on Cancel.
inline std::optional<uint32_t> PickSystemColor(uint32_t initial, QWidget* parent) {
    const QColor c =
        QColorDialog::getColor(ToQColor(initial), parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return std::nullopt;
    return FromQColor(c);
}
