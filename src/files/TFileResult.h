// TFileResult: what a file operation gives back: its code, the system's reason and a reason of its own.
#pragma once

#include <string>
#include <utility>

// Codes of the file operations; negative on failure.
enum TFileCode : int {
    FileOk = 0,
    FileCannotOpen = -1, // also every save failure
    FileBadSize = -2,
    FileBadMagic = -3,
    FileReadError = -4,
    FileBadContent = -5, // the text of the file is not what its kind holds
};

struct TFileResult {
    // A code alone converts, so that a check can return FileBadSize as it is.
    TFileResult(TFileCode code = FileOk, int error = 0, std::string reason = {})
        : Code(code), Error(error), Reason(std::move(reason)) {}

    TFileCode Code = FileOk;
    int Error = 0;      // errno of the failure, 0 for none
    std::string Reason; // why the file or the record does not fit, "" for none (e.g. "line 3: ...")

    [[nodiscard]] bool Ok() const { return Code == FileOk; }
    // A failure with the system's reason; error 0: none.
    static TFileResult Failed(TFileCode code, int error = 0) { return {code, error, {}}; }
    // A failure that the file's content or the record explains, without a system error.
    static TFileResult Refused(TFileCode code, std::string reason) { return {code, 0, std::move(reason)}; }

    // The text of the code ("cannot be opened", "not a Qubrix data file", ...).
    [[nodiscard]] std::string Text() const;
    // The system's words for Error, "" when there is none.
    [[nodiscard]] std::string SystemReason() const;
    // Reason when there is one, else the system's words ("" when neither).
    [[nodiscard]] std::string Detail() const;
    // What a tool says of a failed read: Reason, else the system's words when the file could not be opened,
    // else the code's text.
    [[nodiscard]] std::string ReadFailure() const;
};

// Text of a result code, for tools that report it.
std::string FileResultText(int code);
