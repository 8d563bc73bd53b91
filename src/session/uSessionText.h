// The session's text part (session.ini): view, find bar, decodings and markers as INI sections.
#pragma once

#include "TSession.h"

#include <string>
#include <string_view>
#include <vector>

// The version the text part carries; a larger one is refused.
constexpr int SessionTextVersion = 1;
// Markers past this count are not read.
constexpr int MaxSessionMarkers = 100000;

// The text of the session's view, find bar, decodings and markers (the layout is a part of its own).
std::string SessionText(const TSession& session);
// Reads the text into session (its Layout untouched). "" or why the text is refused ("line 4: ...");
// a decoding or marker that cannot be restored is left out with a line in warnings.
std::string ParseSessionText(std::string_view text, TSession& session, std::vector<std::string>& warnings);
