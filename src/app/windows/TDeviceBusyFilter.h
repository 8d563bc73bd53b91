// TDeviceBusyFilter: keeps timers, input and close requests away while a device transaction runs.
#pragma once

#include <QObject>

// Installed on the application while the device memory is read back and the window is repainted
// between batches: painting and window-system events pass, but no timer (poll, port values window,
// scroll repeat), no key or mouse input and no close request can start another register transaction.
class TDeviceBusyFilter : public QObject {
    Q_OBJECT
public:
    explicit TDeviceBusyFilter(QObject* parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
