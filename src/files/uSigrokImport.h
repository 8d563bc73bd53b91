// The sigrok session import: a session (.sr) read through libzip into the record and the channel names.
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"

#include <string>

// Reads a version 1 or 2 session: the logic probes 1 to 32 as channels 1 to 32 with their names (into the
// context's layout), the session's rate (none: the record's stays, with a warning), trigger at 0. A longer
// session than the record becomes run-length items when its channels and changes fit, else its first
// samples. A damaged session: -5 with "<part>: <reason>", the record unchanged.
TFileResult ImportSigrokSession(const std::string& path, TFileRequest& context);
