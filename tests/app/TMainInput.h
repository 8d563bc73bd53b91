// TMainInput: the main window driven as a person does it: Go!, menus opened with clicks, modal dialogs.
#pragma once

#include "TMainFixture.h"
#include "app/windows/TMainWindows.h"
#include "display/TLogRenderer.h"
#include "display/TViewModel.h"
#include "display/TViewport.h"
#include "display/windows/TLogDisplay.h"
#include "display/windows/TLogPanel.h"
#include "display/windows/TfrmWave.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// Go! with the mouse, then the device's ticks until the record is taken over.
inline void Capture(TMainFixture& f) {
    QToolButton* start = f.Button("btnStart");
    ASSERT_TRUE(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(
        f.PollUntil([&] { return f.A().State == Ready && f.Main->CommandStates().CommandsEnabled; }, 400));
}

// Opens the menus of path with clicks, the first on the menu bar, and clicks the item at its end.
inline void Choose(TMainFixture& f, std::initializer_list<const char*> path) {
    QMenuBar* bar = f.Main->menuBar();
    QMenu* open = nullptr;
    for (const char* step : path) {
        if (step == *(path.end() - 1)) {
            QAction* a = f.Main->Action(step);
            if (!a) a = f.Main->findChild<QAction*>(step); // an entry of its own (a recent file)
            ASSERT_NE(a, nullptr) << step;
            ASSERT_NE(open, nullptr);
            QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(a).center());
            // The window system gives the keyboard back to the main window once the menu has gone (the
            // offscreen platform leaves it nowhere).
            if (!QGuiApplication::focusWindow() && f.Main->isVisible()) {
                f.Main->windowHandle()->requestActivate();
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return QGuiApplication::focusWindow() == f.Main->windowHandle(); }));
            }
            return;
        }
        QMenu* m = f.Main->Menu(step);
        ASSERT_NE(m, nullptr) << step;
        if (!open) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m->menuAction()).center());
        } else {
            // The pointer on the entry of the submenu, then the arrow key opens it.
            QTest::mouseMove(open, open->actionGeometry(m->menuAction()).center());
            open->setActiveAction(m->menuAction());
            QTest::keyClick(open, Qt::Key_Right);
        }
        ASSERT_TRUE(m->isVisible()) << step;
        open = m;
    }
}

// Runs the modal dialog that the next step opens through handle; the step follows this call.
inline void OnNextDialog(std::function<void(QDialog&)> handle) {
    QTimer::singleShot(0, [handle = std::move(handle)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        handle(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

// Starts the program and gives it the keyboard, as the desktop does with a new window.
inline void StartActive(TMainFixture& f, const std::string& settings) {
    f.Start(settings);
    f.Poll();
    f.Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Main.get()));
}

// A point on the Wave view's picture of decoder row r at sample position p in lane, in the main window.
inline QPoint OnDecoderRow(TMainFixture& f, int r, int64_t p, int lane = 0) {
    TViewModel& view = f.Main->Windows().Wave->Model();
    const QPoint local(TViewport::DrawingLeft + view.Viewport().SampleToPixel(p),
                       view.Renderer().DecoderLaneMiddle(r, lane));
    return f.Main->Windows().Wave->LogPanel()->Display()->mapTo(f.Main.get(), local);
}

inline QStringList NameColumn(TMainFixture& f) {
    QStringList names;
    const QTableWidget* grid = f.Main->Windows().Wave->sgSigNames();
    for (int k = 0; k < grid->rowCount(); ++k)
        names << (grid->item(k, 0) ? grid->item(k, 0)->text() : QString());
    return names;
}
