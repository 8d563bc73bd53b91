// TSessionWiring: gathers the session from the record, the channels, the Wave view and its windows, and
// puts a checked session back in the order the views need: channels, record, decodings, view, windows.
#include "TSessionWiring.h"

#include "TMainWindows.h"
#include "TWindowWiring.h"
#include "core/TRecord.h"
#include "core/uINIfile.h"
#include "decoders/windows/TfrmDecDisplay.h"
#include "dialogs/windows/TfrmSetup.h"
#include "display/TViewModel.h"
#include "display/windows/TFindBar.h"
#include "display/windows/TfrmWave.h"
#include "session/uSessionFile.h"

#include <QMdiSubWindow>

#include <algorithm>
#include <filesystem>

namespace {
constexpr const char* LastSessionSection = "MAIN";
constexpr const char* LastSessionKey = "LASTSESSION";
} // namespace

TFileResult TSessionWiring::SaveSession(const std::string& path) {
    TViewModel& view = FWindows.Wave->Model();
    TSession s;
    s.Decoders = FWiring.DecoderSetups();
    const TMarkerList& markers = FRecord.Markers();
    for (int i = 0; i < markers.Count(); ++i)
        s.Markers.push_back(markers[i]);
    s.View = {view.Position(),
              view.Zoom(),
              view.CursorSample(0),
              view.CursorSample(1),
              !FWindows.ListSub->isHidden(),
              !FWindows.DecDisplay->isHidden()};
    const TFindBar* find = FWindows.Wave->FindBar();
    if (find && (find->Searched() || !find->isHidden())) s.Find = find->Fields();
    const TFileResult r = ::SaveSession(path, FRecord, &FWiring.Channels(), s);
    if (r.Ok()) KeepAsLast(path);
    return r;
}

TFileResult TSessionWiring::OpenSession(const std::string& path, std::vector<std::string>& warnings) {
    TSessionRead read;
    // Nothing changes before the whole file is read and checked.
    if (const TFileResult r = ReadSession(path, read); !r.Ok()) return r;
    warnings = read.Warnings;
    TSession& s = read.Session;
    // The rows are built from the channels when the record takes its place.
    if (s.Layout) ApplyLayout(FWiring.Channels(), *s.Layout);
    ApplySessionRecord(read, FRecord, warnings);
    // Save writes a data file: not over the one opened before, whose record this is not.
    FFileName.clear();
    FWiring.SetDecoderSetups(s.Decoders);
    for (const std::string& e : FWiring.RerunDecoders())
        warnings.push_back(e);
    // A decoding that could not run is not kept for the next record either.
    std::vector<TDecSetup> kept = FWiring.DecoderSetups();
    const TDecoderRows& rows = FRecord.Decodings();
    std::erase_if(kept, [&rows](const TDecSetup& d) { return rows.Find(Decoder(d.Kind).Section) < 0; });
    FWiring.SetDecoderSetups(std::move(kept));

    TViewModel& view = FWindows.Wave->Model();
    view.SetView(s.View.Position, s.View.Zoom);
    view.MoveCursor(TCursorId::Cursor1, s.View.Cursor1);
    view.MoveCursor(TCursorId::Cursor2, s.View.Cursor2);
    FWindows.ListSub->setVisible(s.View.TextView);
    FWindows.DecDisplay->setVisible(s.View.Results);
    if (TFindBar* find = FWindows.Wave->FindBar()) {
        if (s.Find)
            find->SetFields(*s.Find);
        else
            find->hide();
    }
    FWiring.RefreshList();
    view.Redraw();
    KeepAsLast(path);
    return FileOk;
}

std::string TSessionWiring::LastSession() const {
    return Settings().ReadString(LastSessionSection, LastSessionKey, "");
}

bool TSessionWiring::OpenLastSessionAtStart() const {
    return FWindows.Setup->Values().OpenLastSession;
}

void TSessionWiring::KeepAsLast(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    Settings().WriteString(LastSessionSection, LastSessionKey, error ? path : full.string());
}
