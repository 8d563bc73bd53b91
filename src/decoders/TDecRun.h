// TDecRun: the run of a decoding from a dialog's OK: validation box, progress text, results.
#pragma once

#include "TDecoderInfo.h"
#include "core/TDecItems.h"

#include <functional>
#include <string>
#include <vector>

class TMessages;
class TStatusSink;

// The results list as the run reaches it (the results window implements it).
class TDecResultsSink {
public:
    virtual ~TDecResultsSink() = default;
    virtual void ClearResults() = 0;
    virtual void ShowResults(const std::string& caption, const std::vector<std::string>& lines) = 0;
    // The lines of items, for a list that shows their kinds and spans as well.
    virtual void ShowItems(const std::string& caption, const TDecItems& items) {
        ShowResults(caption, items.Lines());
    }
};

class TDecRun {
public:
    static constexpr int ProgressPanel = 5;

    TDecRun(TDecResultsSink& results, TMessages& messages, TStatusSink* status)
        : FResults(results), FMessages(messages), FStatus(status) {}

    // Clears the results; on a pending invalid text shows "Invalid <text>" and returns false.
    // Otherwise calls accepted (the dialog lets go of its lists and hides), shows the progress
    // text, decodes and shows the lines; returns true.
    bool Run(TDecKind kind, const std::string& invalid, const std::function<void()>& accepted,
             const std::function<const TDecItems&()>& decode);

private:
    void Status(const std::string& text);

    TDecResultsSink& FResults;
    TMessages& FMessages;
    TStatusSink* FStatus;
};
