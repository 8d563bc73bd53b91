// Fuzz target: the settings file reader and its value parsers.
#include "FuzzSupport.h"
#include "uINIfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = FuzzInputFile(data, size, ".ini");
    {
        TSettingsFile ini(path);
        (void)ini.ReadInteger("GUI", "SIGNAL_COLOR", 0);
        (void)ini.ReadBool("SETUP", "CONFIRMBEFORE", false);
        (void)ini.ReadFloat("HW", "FREQUENCY", 1.0);
        (void)ini.ReadString("NAMES", "0", "");
        const std::string text(reinterpret_cast<const char*>(data), size);
        (void)TSettingsFile::ParseInteger(text);
        (void)TSettingsFile::ParseFloat(text);
        ini.WriteString("BASE", "TIMESTEP", text);
        (void)ini.ReadString("BASE", "TIMESTEP", "");
    }
    unlink(path.c_str());
    return 0;
}
