// TfrmPortStatus: the "Port" window with the live levels of the 32 inputs, read every 50 ms.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QTimer;
class TAnalyzer;

class TfrmPortStatus : public QWidget {
    Q_OBJECT
public:
    static constexpr int Interval = 50; // ms

    explicit TfrmPortStatus(TAnalyzer& analyzer, QWidget* parent = nullptr);

    // The main window's "Port Values Window" check mark follows the window.
    void SetOnShownChanged(std::function<void(bool)> f) { FOnShownChanged = std::move(f); }
    [[nodiscard]] QTimer* Timer() const { return FTimer; }
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TAnalyzer& FAnalyzer;
    std::function<void(bool)> FOnShownChanged;
    QTimer* FTimer;
    std::array<QLabel*, 5> FValues{}; // whole word, then bytes 0..3
};
