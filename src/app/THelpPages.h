// THelpPages: the program's help topics as HTML pages built into the program.
#pragma once

#include <string>

class THelpPages {
public:
    static constexpr const char* KeyboardShortcuts = "KeyboardShortcuts";
    static constexpr const char* License = "GNUGPL";

    // The page of a topic; an unknown topic gives the contents page.
    // licenceText: the full licence text shown under the licence notice ("" for none).
    [[nodiscard]] static std::string Page(const std::string& topic, const std::string& licenceText = "");
    // Where the system keeps the full licence text.
    static constexpr const char* SystemLicenceFile = "/usr/share/common-licenses/GPL-2";
};
