// TDeviceBusyFilter: which events wait until the device transaction is over.
#include "TDeviceBusyFilter.h"

#include <QEvent>

bool TDeviceBusyFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Timer:
    case QEvent::Close:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        // A timer fires again at its next interval; a close request is refused and can be repeated.
        event->ignore();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
