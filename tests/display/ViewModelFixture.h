// A view model over a store, 1010 x 220 (a drawing width of 1000 pixels), wired to fakes.
#pragma once

#include "DisplayFakes.h"
#include "TRecordBuilder.h"
#include "TRecordingCanvas.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "display/TViewModel.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

// Gives view-model tests a record, a view model over it and fake receivers for status, cursor
// lines and host calls, wired up before a test starts, plus helpers that load samples, describe a
// single row and render once.
class TViewFixture : public ::testing::Test {
protected:
    TRecord Rec;
    TDataHold& Store = Rec.Store();
    TViewModel View{Rec, 1010, 220};
    TFakeStatus Status;
    TFakeLineListener Lines;
    TFakeHost Host;

    void SetUp() override {
        View.SetStatusSink(&Status);
        View.SetCursorLineListener(&Lines);
        View.SetHost(&Host);
    }
    // samples + 1 samples of zero, so LastPosition = samples.
    void Record(int64_t samples) { TRecordBuilder().Hold(0, samples + 1).LoadInto(Store); }
    // The mask needs exactly one bit, since the channel is its number of trailing zeros: 0x10
    // gives channel index 4.
    void OneChannelRow(uint32_t mask, const std::string& name = "CLK") {
        auto& list = View.DisplayList();
        list = TDisplayList{};
        list.Count = 1;
        list.Rows[0].Name = name;
        list.Rows[0].Mask = mask;
        list.Rows[0].Width = 1;
        list.Rows[0].Channels[0] = static_cast<uint8_t>(std::countr_zero(mask));
        list.Rows[0].Color = 0x00FF00;
    }
    // Rendering into a throwaway canvas sets the row height.
    void ComputeRowHeight() {
        TRecordingCanvas c;
        View.Renderer().Render(c, 0, 0, View.DisplayWidth(), View.Viewport().DisplayHeight());
    }
};
