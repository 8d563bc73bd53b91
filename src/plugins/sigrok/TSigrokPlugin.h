// TSigrokPlugin: the decoder plugin's calls on libsigrokdecode, one library instance per process.
#pragma once

#include "core/QubrixDecoderPlugin.h"

#include <string>

class TSigrokPlugin {
public:
    // The process's one instance; the library starts at the first Open.
    static TSigrokPlugin& Instance();

    // "" or why the library cannot start.
    std::string Open();
    std::string List(QxMetadataSink sink, void* user);
    std::string Describe(const char* id, QxMetadataSink sink, void* user);
    // "" when the run ended, "\x01" when Read cancelled it, else the message.
    std::string Run(const QxRunRequest& request);

private:
    TSigrokPlugin() = default;
    bool FOpened = false;
    std::string FOpenError;
};
