// TDecRun: the run of a decoding from a dialog's OK: validation box, progress text, results.
#include "TDecRun.h"

#include "core/TMessages.h"
#include "core/TStatusSink.h"

void TDecRun::Status(const std::string& text) {
    if (!FStatus) return;
    FStatus->SetStatusText(ProgressPanel, text);
    FStatus->RepaintStatus();
}

bool TDecRun::Run(TDecKind kind, const std::string& invalid, const std::function<void()>& accepted,
                  const std::function<const TDecItems&()>& decode) {
    FResults.ClearResults();
    if (!invalid.empty()) {
        FMessages.Error("Error", "Invalid " + invalid);
        return false;
    }
    if (accepted) accepted();
    const TDecoderInfo& t = Decoder(kind);
    Status(t.Progress);
    FResults.ShowItems(t.ResultsCaption, decode());
    Status("");
    return true;
}
