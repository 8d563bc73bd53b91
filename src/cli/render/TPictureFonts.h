// TPictureFonts: the drawing helper's fonts read from one known file instead of the system's whole font set.
#pragma once

class TPictureFonts {
public:
    // The face a stock Debian system draws both the waveform's and the columns' texts in (fonts-dejavu-core).
    static constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Before the toolkit first reads fonts: makes fontconfig's configuration one that holds FontFile alone,
    // with the rendering rules such a system applies to it. Nothing changes (false) when the file is not
    // there or FONTCONFIG_FILE or FONTCONFIG_PATH name a configuration: the system's fonts are used then.
    static bool Install();
};
