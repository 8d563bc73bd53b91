// TFileResult: the texts of the file results.
#include "TFileResult.h"

#include <cstring>

// Turns a result's code, errno value and stored reason into message text, with the stored reason
// taking precedence over the system's words. An unlisted code still gets a text, so 7 gives "error
// 7".
std::string FileResultText(int code) {
    switch (code) {
    case FileOk:
        return "no error";
    case FileCannotOpen:
        return "cannot be opened";
    case FileBadSize:
        return "the file is too short, or its size does not match its contents";
    case FileBadMagic:
        return "not a Qubrix data file";
    case FileReadError:
        return "read error";
    case FileBadContent:
        return "not a valid file of its kind";
    default:
        return "error " + std::to_string(code);
    }
}

std::string TFileResult::Text() const {
    return FileResultText(Code);
}

std::string TFileResult::SystemReason() const {
    return Error ? std::strerror(Error) : std::string();
}

std::string TFileResult::Detail() const {
    return Reason.empty() ? SystemReason() : Reason;
}

std::string TFileResult::ReadFailure() const {
    if (!Reason.empty()) return Reason;
    // Without the test of Error, a failed open that carries no errno would give an empty message.
    return Code == FileCannotOpen && Error ? SystemReason() : Text();
}
