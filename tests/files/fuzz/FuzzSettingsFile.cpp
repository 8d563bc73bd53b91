// Fuzz target: the settings file reader, its value parsers, and a write that keeps every other byte.
#include "FuzzSupport.h"
#include "core/uINIfile.h"
#include "core/uRegularFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = FuzzInputFile(data, size, ".ini");
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        TSettingsFile ini(path);
        // Text is kept byte for byte; anything else is never replaced.
        const bool isText = ini.State() == TSettingsFile::TState::Text;
        if (isText != !IsBinaryText(text) || (isText && ini.Content() != text)) std::abort();
        (void)ini.ReadInteger("GUI", "SIGNAL_COLOR", 0);
        (void)ini.ReadBool("SETUP", "CONFIRMBEFORE", false);
        (void)ini.ReadFloat("HW", "FREQUENCY", 1.0);
        (void)ini.ReadString("NAMES", "0", "");
        (void)TSettingsFile::ParseInteger(text);
        (void)TSettingsFile::ParseFloat(text);
        if (ini.WriteString("BASE", "TIMESTEP", text) != isText) std::abort();
        (void)ini.ReadString("BASE", "TIMESTEP", "");
        std::string onDisk;
        if (!isText && (ReadRegularFile(path, onDisk) != TReadResult::Ok || onDisk != text)) std::abort();
    }
    unlink(path.c_str());
    return 0;
}
