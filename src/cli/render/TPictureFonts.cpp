// TPictureFonts: a fontconfig configuration made in memory, so that a render parses no configuration files
// and lists no font folders; the toolkit's font database takes whatever configuration is current.
#include "TPictureFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <unistd.h>

namespace {
// What Debian's defaults (conf.d) do to DejaVu Sans: slight hinting, grey antialiasing with the default
// filter, no hinting below 7.5 pixels. Every family asked for falls back to the one face there is.
constexpr const char* Rules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
  <match target="font">
    <test name="family"><string>DejaVu Sans</string></test>
    <test compare="less" name="pixelsize"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
</fontconfig>
)";
} // namespace

bool TPictureFonts::Install() {
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return false;
    if (access(FontFile, R_OK) != 0) return false;
    FcConfig* config = FcConfigCreate();
    if (!config) return false;
    const auto* file = reinterpret_cast<const FcChar8*>(FontFile);
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(Rules), FcTrue) ||
        !FcConfigAppFontAddFile(config, file)) {
        FcConfigDestroy(config);
        return false;
    }
    // Nothing on disk to look at again while the picture is drawn.
    FcConfigSetRescanInterval(config, 0);
    if (!FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
#if FC_VERSION >= 21400
    // The current configuration holds a reference of its own (older fontconfig takes none: ours is kept).
    FcConfigDestroy(config);
#endif
    return true;
}
