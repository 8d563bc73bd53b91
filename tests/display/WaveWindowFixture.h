// WaveTest: a Wave window shown offscreen over a demo record of 20,000 samples at 1 MHz, trigger at 5000.
#pragma once

#include "DisplayFakes.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "display/TViewModel.h"
#include "display/windows/TfrmWave.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

// A demo record: a counter bus on channels 1-4, a clock on 5, a slow enable on 6, a serial-like
// line on 7 and PWM bursts on 8.
inline void DemoRecord(TDataHold& store, int64_t samples) {
    auto* items = store.Items();
    for (int64_t i = 0; i < samples; ++i) {
        uint32_t v = static_cast<uint32_t>((i / 40) & 0xF);
        v |= ((i / 10) & 1u) << 4;
        v |= (i > samples / 5 && i < samples * 4 / 5 ? 1u : 0u) << 5;
        // The product is 64 bits wide and does not wrap; its bit 31 is the level, which can change
        // every 97 samples.
        v |= (((i / 97) * 2654435761u) >> 31 & 1u) << 6;
        // The high part of a 300-sample period grows from 40 to 200 in five stretches of 3000
        // samples, then starts again at 40.
        v |= ((i % 300) < (i / 3000 % 5 + 1) * 40 ? 1u : 0u) << 7;
        items[i] = v;
    }
    store.Load(static_cast<int32_t>(samples), false);
}

// The window is declared after the record, channels and status it is given, so it is destroyed
// before them.
class WaveTest : public ::testing::Test {
protected:
    TRecord Rec;
    TDataHold& Store = Rec.Store();
    TChannelModel Channels;
    TFakeStatus Status;
    std::unique_ptr<TfrmWave> Wave;
    int ChannelSetups = 0;
    int RefreshLists = 0;

    void SetUp() override {
        DemoRecord(Store, 20000);
        const char* names[8] = {"D0", "D1", "D2", "D3", "CLK", "EN", "TXD", "PWM"};
        for (int c = 0; c < 32; ++c)
            Channels.SetEnabled(c, c < 8);
        for (int c = 0; c < 8; ++c)
            Channels.SetDescription(c, names[c]);
        const int g = Channels.NewGroup("COUNT");
        for (int c = 0; c < 4; ++c)
            Channels.SetChannelGroup(c, g);
        Channels.ShowGroup(g);
        Channels.SetPendingMembers({{TGroupList::MemberText(0), 0},
                                    {TGroupList::MemberText(1), 1},
                                    {TGroupList::MemberText(2), 2},
                                    {TGroupList::MemberText(3), 3}});
        Channels.SetPendingRadix(3);
        Wave = std::make_unique<TfrmWave>(Rec);
        Wave->SetChannelModel(&Channels);
        Wave->SetStatusSink(&Status);
        Wave->OnChannelSetup = [this] { ++ChannelSetups; };
        Wave->OnRefreshList = [this] { ++RefreshLists; };
        // The pending group is applied once the window is connected, so that it reaches the window
        // as rows. The callbacks are in place by then too.
        Channels.ApplyChannelSetup();
        Wave->resize(1200, 700);
        Wave->show();
        QApplication::processEvents();
        Rec.SetSampleRate(1e6);
        Rec.SetTriggerPosition(5000);
        // Rate and trigger are set before the view is reset.
        Model().ResetView(0, 100);
        Wave->FormResize();
        QApplication::processEvents();
    }
    TViewModel& Model() { return Wave->Model(); }
    template <class T> T* Find(const char* name) { return Wave->findChild<T*>(name); }
    // A point 2 pixels into the row, with 3 pixels left free above row 0. It needs the window
    // built and the row height known.
    int RowY(int row) { return 3 + row * Model().Renderer().RowHeight() + 2; }
};
