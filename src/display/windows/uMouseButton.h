// uMouseButton: Qt's mouse buttons as the view's input handling names them.
#pragma once

#include "display/TViewInput.h"

#include <Qt>

inline TMouseButton ToMouseButton(Qt::MouseButton b) {
    if (b == Qt::RightButton) return TMouseButton::Right;
    if (b == Qt::MiddleButton) return TMouseButton::Middle;
    return TMouseButton::Left;
}
