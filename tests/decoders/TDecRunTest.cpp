// The run of a decoding: validation box, progress text, results, and the jump and save of the results.
#include "decoders/TDecRun.h"
#include "decoders/uDecResults.h"

#include "TFakeDecView.h"
#include "TRecordingMessages.h"
#include "TTempDir.h"
#include "core/TStatusSink.h"
#include "core/TViewNavigator.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
using Lines = std::vector<std::string>;

// Puts panel texts and repaints into one log, so a test can check the order between the two kinds
// of call as well as what was written.
struct FakeStatus : TStatusSink {
    Lines Log;
    void SetStatusText(int panel, const std::string& text) override {
        Log.push_back(std::to_string(panel) + ":" + text);
    }
    void RepaintStatus() override { Log.push_back("repaint"); }
    void SetZoomTrackBar(int, int, int, int, int) override {}
};

// Records the caption and the number of lines only; a test that relies on this log says nothing
// about the text of the lines.
struct FakeResults : TDecResultsSink {
    Lines Log;
    void ClearResults() override { Log.push_back("clear"); }
    void ShowResults(const std::string& caption, const Lines& lines) override {
        Log.push_back("show " + caption + " " + std::to_string(lines.size()));
    }
};

// A non-empty settings text means the settings were refused. The run puts "Invalid " in front of
// it for the box, returns false and calls neither callback.
TEST(DecRun, InvalidSettingsShowOneBoxAndDecodeNothing) {
    FakeResults results;
    TRecordingMessages messages;
    FakeStatus status;
    TDecRun run(results, messages, &status);
    bool accepted = false, decoded = false;
    EXPECT_FALSE(run.Run(
        TDecKind::I2C, "channel selection", [&] { accepted = true; },
        [&]() -> const TDecItems& {
            // The callback returns a reference, so the empty list is static to outlive the
            // lambda's own scope.
            decoded = true;
            static const TDecItems none;
            return none;
        }));
    EXPECT_EQ(messages.Texts(), (Lines{"Invalid channel selection"}));
    EXPECT_EQ(messages.Shown[0].Kind, TMessageKind::Error);
    EXPECT_EQ(results.Log, (Lines{"clear"})); // the old results are gone all the same
    EXPECT_FALSE(accepted || decoded);
    // A refused run must not touch the status bar, or a progress text would stay there with no
    // decoding to end it.
    EXPECT_TRUE(status.Log.empty());
}

// An empty settings text lets the run go on. Each kind has its own wording, and the frequency
// measurement follows neither the "Decoding ... protocol" nor the "Decoded data" pattern.
TEST(DecRun, ValidRunShowsProgressThenResults) {
    struct Case {
        TDecKind Kind;
        const char* Progress;
        const char* Caption;
    };
    const Case cases[] = {
        {TDecKind::I2C, "Decoding I2C protocol ...", "Decoded data - I2C"},
        {TDecKind::SPI, "Decoding SPI protocol ...", "Decoded data - SPI"},
        {TDecKind::RS232, "Decoding RS-232 protocol ...", "Decoded data - RS-232"},
        {TDecKind::PWM, "Decoding PWM protocol ...", "Decoded data - PWM"},
        {TDecKind::Freq, "Measuring Frequency ...", "Frequency Measurement"},
    };
    for (const auto& c : cases) {
        FakeResults results;
        TRecordingMessages messages;
        FakeStatus status;
        TDecRun run(results, messages, &status);
        Lines order;
        TDecItems two;
        two.AddText("a");
        two.AddText("b");
        EXPECT_TRUE(run.Run(
            c.Kind, "", [&] { order.push_back("accepted"); },
            [&]() -> const TDecItems& {
                // Reads the log while the decoding runs, which proves the progress text was set
                // before it. With no text set yet, at() would throw.
                order.push_back("decode after " + status.Log.at(0));
                return two;
            }));
        EXPECT_EQ(order, (Lines{"accepted", std::string("decode after 5:") + c.Progress}));
        // Panel 5 is written, repainted, then emptied and repainted again, so no progress text
        // remains after the run.
        EXPECT_EQ(status.Log, (Lines{std::string("5:") + c.Progress, "repaint", "5:", "repaint"}));
        EXPECT_EQ(results.Log, (Lines{"clear", std::string("show ") + c.Caption + " 2"}));
        EXPECT_TRUE(messages.Shown.empty());
    }
}

// A line has a sample only if it starts with a whole number, optionally negative, that ends at a
// space. "1-2 x" fails on the character after the 1, and the twenty-digit number does not fit in
// 64 bits.
TEST(DecResults, LineSample) {
    EXPECT_EQ(DecLineSample("-25 (-250.00ns) x"), -25);
    EXPECT_EQ(DecLineSample("1088 (1.09ms) 0x41   A"), 1088);
    EXPECT_EQ(DecLineSample(""), std::nullopt);
    EXPECT_EQ(DecLineSample("Periods: 5"), std::nullopt);
    EXPECT_EQ(DecLineSample("No full period of signal found."), std::nullopt);
    EXPECT_EQ(DecLineSample("- x"), std::nullopt);
    EXPECT_EQ(DecLineSample("1-2 x"), std::nullopt);
    EXPECT_EQ(DecLineSample("99999999999999999999 x"), std::nullopt);
}

// The number in a line counts from the trigger: -25 with the trigger at 1000 gives sample 975,
// inside the shown 0 to 2000, so the view stays. 5000 gives 6000, outside it, so the view is
// centred too.
TEST(DecResults, JumpMovesTheChosenCursorAndScrollsOnlyWhenNeeded) {
    TFakeDecView view;
    view.Samples[2] = 1000; // the trigger
    view.ShownTo = 2000;
    EXPECT_TRUE(DecJumpToLine("-25 (-250.00ns) Repeated start bit", 1, view.Samples[2], view));
    EXPECT_EQ(view.Log, (Lines{"move 1 975"}));
    view.Log.clear();
    EXPECT_TRUE(DecJumpToLine("5000 (50.00us) x", 0, view.Samples[2], view));
    EXPECT_EQ(view.Log, (Lines{"move 0 6000", "center 6000"}));
    view.Log.clear();
    EXPECT_FALSE(DecJumpToLine("DC: 50.000%", 0, view.Samples[2], view));
    EXPECT_FALSE(DecJumpToLine("", 0, view.Samples[2], view));
    // The log was emptied before the two refused lines, so this shows that a line without a sample
    // moves no cursor.
    EXPECT_TRUE(view.Log.empty());
}

// An empty return value means success. The empty line in the middle must still get its own line
// end.
TEST(DecResults, SaveWritesCrLfLines) {
    TTempDir dir;
    const std::string path = dir.Path() + "/out.txt";
    EXPECT_EQ(DecSaveLines(path, {"0 (0.00s) start of decoding", "", "x"}), "");
    // Binary mode keeps the carriage returns; text mode on Windows would turn each CR LF into a
    // single LF and hide what was written.
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), "0 (0.00s) start of decoding\r\n\r\nx\r\n");
    EXPECT_NE(DecSaveLines(dir.Path() + "/no/such/folder/out.txt", {"x"}), "");
}
} // namespace
