// TWindowWiring: the decoder plugin's dialog and its rows in the Wave view and the results window.
#include "TMainWindows.h"
#include "TWindowWiring.h"

#include "core/TDecoderPlugin.h"
#include "decoders/windows/TfrmDecDisplay.h"
#include "decoders/windows/TfrmPluginDecoders.h"
#include "display/TLogRenderer.h"
#include "display/TViewModel.h"
#include "display/windows/TfrmWave.h"

#include <QMainWindow>

void TWindowWiring::RunPluginDecoders() {
    if (!FPluginDecoders) {
        FPluginDecoders = new TfrmPluginDecoders(TDecoderPlugin::Instance(), FMain.Record(), Channels(),
                                                 FMain.Messages(), FMain.Frame());
        FPluginDecoders->Decoded = [this](const std::string& prefix, std::vector<TDecoderRow> rows) {
            PutPluginRows(prefix, std::move(rows));
        };
    }
    if (FPluginDecoders->Prepare()) FPluginDecoders->exec();
}

void TWindowWiring::PutPluginRows(const std::string& keyPrefix, std::vector<TDecoderRow> rows) {
    // The rows of the stack's last run go, also those that found nothing this time.
    const TDecoderRows& shown = View().Renderer().DecoderRows();
    for (int i = shown.Count() - 1; i >= 0; --i)
        if (shown[i].Key.starts_with(keyPrefix)) FWindows.Wave->RemoveDecoderRow(i);
    if (rows.empty()) return;
    FShownRowKey = rows.front().Key;
    FWindows.DecDisplay->ShowItems(rows.front().Caption, rows.front().Items);
    for (TDecoderRow& row : rows)
        FWindows.Wave->PutDecoderRow(std::move(row));
}
