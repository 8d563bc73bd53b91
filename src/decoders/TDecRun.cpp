// TDecRun: the run of a decoding from a dialog's OK: validation box, progress text, results.
#include "TDecRun.h"

#include "TMessages.h"
#include "TStatusSink.h"

const TDecKindTexts& DecKindTexts(TDecKind kind) {
    static const TDecKindTexts texts[] = {
        {"I2C Decoder", "DEC_I2C", "Decoding I2C protocol ...", "Decoded data - I2C"},
        {"SPI Decoder", "DEC_SPI", "Decoding SPI protocol ...", "Decoded data - SPI"},
        {"RS-232 Decoder", "DEC_232", "Decoding RS-232 protocol ...", "Decoded data - RS-232"},
        {"PWM Decoder", "DEC_PWM", "Decoding PWM protocol ...", "Decoded data - PWM"},
        {"Frequency Measurement", "DEC_FREQ", "Measuring Frequency ...", "Frequency Measurement"},
    };
    return texts[static_cast<int>(kind)];
}

void TDecRun::Status(const std::string& text) {
    if (!FStatus) return;
    FStatus->SetStatusText(ProgressPanel, text);
    FStatus->RepaintStatus();
}

bool TDecRun::Run(TDecKind kind, const std::string& invalid, const std::function<void()>& accepted,
                  const std::function<std::vector<std::string>()>& decode) {
    FResults.ClearResults();
    if (!invalid.empty()) {
        FMessages.Error("Error", "Invalid " + invalid);
        return false;
    }
    if (accepted) accepted();
    const TDecKindTexts& t = DecKindTexts(kind);
    Status(t.Progress);
    const std::vector<std::string> lines = decode();
    FResults.ShowResults(t.ResultsCaption, lines);
    Status("");
    return true;
}
