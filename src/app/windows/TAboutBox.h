// TAboutBox: the about box with its animated picture, version line and link to the project's web page.
#pragma once

#include "app/TAboutAnimation.h"

#include <QDialog>
#include <QPixmap>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* WebPage = "https://qubrix.org/";

    explicit TAboutBox(QWidget* parent = nullptr);

    // The 16 pictures of the animation, 32 x 32.
    [[nodiscard]] static std::array<QPixmap, TAboutAnimation::Frames> DrawFrames();
    [[nodiscard]] int ShownFrame() const { return FShown; }
    [[nodiscard]] bool Animating() const;

    void FormActivate();
    void FormDeactivate();
    void TimerTick();
    // Opens the web page with the desktop's handler (replaceable for tests).
    std::function<void(const QString&)> OpenUrl;

protected:
    bool event(QEvent* e) override;

private:
    void ShowFrame(int frame);

    std::array<QPixmap, TAboutAnimation::Frames> FFrames;
    TAboutAnimation FAnimation;
    QTimer* FTimer = nullptr;
    QLabel* FImage = nullptr;
    QLabel* FVersion = nullptr;
    int FShown = -1;
};
