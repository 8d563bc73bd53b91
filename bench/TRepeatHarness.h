// TRepeatHarness: one record of a repeated capture step by step - capture with read-back, take-over, an I2C
// decode, the stop conditions with the history, and the drawing - for the repeat benchmark and soak.
#pragma once

#include "core/TChannelModel.h"
#include "core/TRecord.h"
#include "decoders/TDecSetup.h"
#include "device/TAnalyzer.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoDevice.h"
#include "display/TViewModel.h"
#include "display/windows/TQPainterCanvas.h"
#include "repeat/TRecordHistory.h"
#include "repeat/TStopConditions.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>
#include <thread>

class TRepeatHarness {
public:
    static constexpr int Width = 1000, Height = 600;

    // instant: the emulator's time jumps; otherwise it keeps pace with the host at 100 MHz. usb: the
    // emulated USB bridge, else the parallel port in EPP mode.
    TRepeatHarness(bool instant, bool usb) : FAnalyzer(std::make_unique<TAnalyzer>(FTransports)) {
        TAnalyzer& a = *FAnalyzer;
        a.SetDemoDevice(true);
        FTransports.Demo().Model.Instant = instant;
        a.Connection = usb ? TAnalyzer::ConnectionUsb : TAnalyzer::ConnectionLpt;
        FTransports.Lpt().EppMode = true;
        FTransports.Lpt().DirectIO = false;
        FTransports.Usb().AutoDetect = true;
        a.Connect();
        a.PollTick();
        Ready = a.State == TAnalyzerState::Ready;
        FView.SetChannelModel(&FChannels);
        FView.ResetView(0, 100);
        FI2c.Kind = TDecKind::I2C;
        FI2c.Values.Channels = {9, 8}; // SDA on channel 10, SCL on 9
        FI2c.Values.Inverted = {false, false};
        TStopSetup s;
        s.Fault = true;
        FConditions.Compile(s, TFindTarget{});
    }

    bool Ready = false;

    // Start, polls a poll interval apart (none on the instant emulator), read-back.
    void Capture(bool waitPolls) {
        TAnalyzer& a = *FAnalyzer;
        a.StartCapture();
        do {
            if (waitPolls) std::this_thread::sleep_for(std::chrono::milliseconds(TAnalyzer::PollInterval));
            a.PollTick();
        } while (a.State != TAnalyzerState::Ready && a.State != TAnalyzerState::NotDetected);
    }
    void TakeOver() {
        FRecord.TakeOver(FAnalyzer->Captured());
        FView.ResetView(FView.Position(), FView.Zoom());
    }
    std::size_t Decode() {
        TDecSetupRun run =
            RunDecSetup(FRecord.Store(), FI2c, FRecord.SampleRate(), FRecord.TriggerPosition());
        TDecoderRow row;
        row.Key = "DEC_I2C";
        row.Name = run.Name;
        row.Items = std::move(run.Items);
        row.Offset = FRecord.TriggerPosition();
        const std::size_t n = row.Items.Size();
        FRecord.Decodings().Put(std::move(row));
        return n;
    }
    bool CheckAndKeep(int64_t number) {
        const bool hit =
            FConditions.CheckRecord(FRecord.Store(), FRecord.SampleRate(), FRecord.Decodings()).has_value();
        FHistory.Add(FRecord, number);
        return hit;
    }
    void Draw() {
        QPainter painter(&FImage);
        TQPainterCanvas canvas(painter);
        FView.Renderer().Render(canvas, 0, 0, Width, FView.Viewport().DisplayHeight());
    }
    // One whole record of the run.
    bool Record(int64_t number, bool waitPolls) {
        Capture(waitPolls);
        TakeOver();
        Decode();
        const bool hit = CheckAndKeep(number);
        Draw();
        return hit;
    }
    [[nodiscard]] TRecordHistory& History() { return FHistory; }
    [[nodiscard]] TAnalyzer& Analyzer() { return *FAnalyzer; }

private:
    TTransportFactory FTransports;
    std::unique_ptr<TAnalyzer> FAnalyzer;
    TRecord FRecord;
    TChannelModel FChannels;
    TViewModel FView{FRecord, Width, Height};
    TDecSetup FI2c;
    TStopConditions FConditions;
    TRecordHistory FHistory;
    QImage FImage{Width, Height, QImage::Format_RGB32};
};
