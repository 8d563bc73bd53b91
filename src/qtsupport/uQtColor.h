// uQtColor: the program's 0x00BBGGRR colours to and from QColor, and the system colour dialog.
#pragma once

#include <QColor>
#include <QColorDialog>

#include "uQtRgb.h"

#include <cstdint>
#include <optional>

// The colour dialog, fully expanded, any solid colour; nothing on Cancel.
inline std::optional<uint32_t> PickSystemColor(uint32_t initial, QWidget* parent) {
    const QColor c =
        QColorDialog::getColor(ToQColor(initial), parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return std::nullopt;
    return FromQColor(c);
}
