// The VCD import: a value change dump read through TVcdReader and taken over as the record.
#pragma once

#include "TFileRequest.h"
#include "TFileResult.h"

#include <string>

// Reads a dump; on success the record, its rate and the trigger at 0 are taken over and the context's
// layout, if given, receives the dump's channels and groups for the caller to apply. A damaged dump gives
// -5 with "line <n>: <reason>" as the result's reason.
TFileResult ImportVcd(const std::string& path, TFileRequest& context);
