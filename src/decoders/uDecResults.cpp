// The results list's jump to a line's sample and its text file.
#include "uDecResults.h"

#include "core/TAtomicFile.h"
#include "core/TViewNavigator.h"

#include <cerrno>
#include <charconv>
#include <cstring>

std::optional<int64_t> DecLineSample(const std::string& line) {
    std::size_t n = 0;
    // This scan takes a minus sign anywhere; the conversion below decides. It must use up the
    // whole run, so "12-3", a lone "-" and a number too big for 64 bits all give nothing.
    while (n < line.size() && (line[n] == '-' || (line[n] >= '0' && line[n] <= '9')))
        ++n;
    if (n == 0) return std::nullopt;
    int64_t v = 0;
    const auto r = std::from_chars(line.data(), line.data() + n, v, 10);
    if (r.ec != std::errc() || r.ptr != line.data() + n) return std::nullopt;
    return v;
}

bool DecJumpToLine(const std::string& line, int cursor, int64_t trigger, TViewNavigator& view) {
    const auto n = DecLineSample(line);
    if (!n) return false;
    // Line numbers count from the trigger: -15 with the trigger at 1000 is position 985. The
    // cursor moves first, because the visibility test is about its new place.
    const int64_t position = *n + trigger;
    view.MoveCursor(cursor, position);
    if (!view.CursorVisible(cursor)) view.CenterOn(position);
    return true;
}

std::string DecSaveLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return DecSaveText(path, text);
}

std::string DecSaveText(const std::string& path, const std::string& text) {
    // Cleared so that an error left by some earlier call is not reported as the reason; if it is
    // still 0 after a failure, the general text is used.
    errno = 0;
    if (WriteFileAtomically(path, text.data(), text.size())) return {};
    return errno ? std::strerror(errno) : "the file could not be written";
}
