// TMainFixture: a main window on a settings file in a temporary folder, with the demo device behind it.
#pragma once

#include "TRecordingMessages.h"
#include "TTempDir.h"
#include "app/windows/TCaptureControl.h"
#include "app/windows/TfrmMain.h"
#include "device/TAnalyzer.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoDevice.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Readable failures for lists of captions.
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << list.join(" | ").toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

struct TMainFixture {
    TTempDir Dir;
    std::string Ini = Dir.File("qubrix.ini");
    TRecordingMessages Messages;
    std::unique_ptr<TfrmMain> Main;

    TMainFixture() = default;
    TMainFixture(const TMainFixture&) = delete;
    TMainFixture& operator=(const TMainFixture&) = delete;
    // Qt keeps the pointer's last position for the whole process, and a move to where it already is
    // reaches no widget: the next test's window lies where this one does, so the pointer leaves it.
    ~TMainFixture() {
        if (QWindow* w = Main ? Main->windowHandle() : nullptr) QTest::mouseMove(w, QPoint(-1, -1));
    }

    // Settings lines below [MAIN] FIRSTPROGRAMRUN=0; extra sections may follow.
    void Start(const std::string& settings = "", const std::function<void(TfrmMain&)>& beforeStartup = {}) {
        TTempDir::WriteAll(Ini, "[MAIN]\r\nFIRSTPROGRAMRUN=0\r\n" + settings);
        Main = std::make_unique<TfrmMain>(Ini, nullptr, &Messages);
        // The polls below follow each other at once: the demo device's time jumps with them.
        Main->Transports().Demo().Model.Instant = true;
        if (beforeStartup) beforeStartup(*Main);
        Main->FinishStartup();
    }
    static std::string Demo(int connection, bool epp) {
        return "[HW]\r\nDEMO_DEVICE=1\r\nCONNECTION=" + std::to_string(connection) +
               "\r\nEPP_MODE=" + (epp ? "1" : "0") + "\r\n";
    }
    TAnalyzer& A() { return Main->Analyzer(); }
    TDemoDevice& Demo() { return Main->Transports().Demo(); }
    void Poll(int ticks = 1) {
        for (int i = 0; i < ticks; ++i)
            Main->Capture().PollTimerTick();
    }
    // Poll ticks until pred holds, at most max ticks.
    bool PollUntil(const std::function<bool()>& pred, int max = 50) {
        for (int i = 0; i < max; ++i) {
            if (pred()) return true;
            Main->Capture().PollTimerTick();
        }
        return pred();
    }
    // A command of the menus as the user gives it: its item, which must be there and enabled.
    void Trigger(const char* action) {
        QAction* a = Main->Action(action);
        if (!a || !a->isEnabled()) {
            ADD_FAILURE() << action << (a ? " is disabled" : " is no menu item");
            return;
        }
        a->trigger();
    }
    // The events the last input caused, with a little time for the timers behind them.
    static void Settle() {
        for (int i = 0; i < 4; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    }
    // Go! pressed on the demo device, polled until the record is shown.
    void CaptureByButton() {
        QTest::mouseClick(Button("btnStart"), Qt::LeftButton);
        ASSERT_TRUE(PollUntil([&] { return Main->CommandStates().CommandsEnabled; }));
        Settle();
    }
    template <class T = QWidget> T* Find(const char* name) { return Main->findChild<T*>(name); }
    QToolButton* Button(const char* name) { return Find<QToolButton>(name); }
};
