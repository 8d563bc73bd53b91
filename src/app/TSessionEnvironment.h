// TSessionEnvironment: what the session commands need of the windows: the whole work as a session file.
#pragma once

#include "files/TFileResult.h"

#include <string>
#include <vector>

class TSessionEnvironment {
public:
    virtual ~TSessionEnvironment() = default;
    // Writes the record with its layout, decodings, markers, view and find bar.
    virtual TFileResult SaveSession(const std::string& path) = 0;
    // Reads and checks the session whole, then puts it in place; a refused file changes nothing. warnings
    // receive what could not be restored.
    virtual TFileResult OpenSession(const std::string& path, std::vector<std::string>& warnings) = 0;
    // The session saved or opened last ("" for none), kept in the settings file.
    [[nodiscard]] virtual std::string LastSession() const = 0;
    // The general setup's choice to open it at start.
    [[nodiscard]] virtual bool OpenLastSessionAtStart() const = 0;
};
