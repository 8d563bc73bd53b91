// uQtRgb: the program's 0x00BBGGRR colours to and from QColor, for drawing without widgets.
#pragma once

#include <QColor>

#include <cstdint>

inline QColor ToQColor(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline uint32_t FromQColor(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}
