// TSessionWiring: the session file's side of the windows: what is saved of them and how it is put back.
#pragma once

#include "app/TSessionEnvironment.h"

#include <string>

class TRecord;
class TWindowWiring;
struct TMainWindows;

class TSessionWiring final : public TSessionEnvironment {
public:
    // fileName: the data file the record was opened from, which an opened session's record is not.
    TSessionWiring(TWindowWiring& wiring, TMainWindows& windows, TRecord& record, std::string& fileName)
        : FWiring(wiring), FWindows(windows), FRecord(record), FFileName(fileName) {}

    TFileResult SaveSession(const std::string& path) override;
    TFileResult OpenSession(const std::string& path, std::vector<std::string>& warnings) override;
    [[nodiscard]] std::string LastSession() const override;
    [[nodiscard]] bool OpenLastSessionAtStart() const override;

private:
    void KeepAsLast(const std::string& path);

    TWindowWiring& FWiring;
    TMainWindows& FWindows;
    TRecord& FRecord;
    std::string& FFileName;
};
