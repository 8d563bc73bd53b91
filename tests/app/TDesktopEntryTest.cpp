// The desktop entry and the AppStream metadata name the program as it names itself.
#include "core/QubrixVersion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keys of one group ("Desktop Entry", "Desktop Action Demo").
std::map<std::string, std::string> DesktopKeys(const std::string& text,
                                               const std::string& group = "Desktop Entry") {
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[')
            inGroup = line == "[" + group + "]";
        else if (const auto eq = line.find('='); inGroup && eq != std::string::npos && line[0] != '#')
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// The text between <tag ...> and </tag>, or the value of attribute attr in the first <tag ...>.
std::string Xml(const std::string& text, const std::string& tag, const std::string& attr = {}) {
    auto open = text.find("<" + tag);
    while (open != std::string::npos && text[open + tag.size() + 1] != '>' &&
           text[open + tag.size() + 1] != ' ')
        open = text.find("<" + tag, open + 1); // <release> is not <releases>
    if (open == std::string::npos) return {};
    const auto end = text.find('>', open);
    if (!attr.empty()) {
        const auto a = text.find(attr + "=\"", open);
        if (a == std::string::npos || a > end) return {};
        const auto v = a + attr.size() + 2;
        return text.substr(v, text.find('"', v) - v);
    }
    return text.substr(end + 1, text.find("</" + tag, end) - end - 1);
}

const std::string Packaging = QUBRIX_PACKAGING_DIR;

TEST(DesktopEntry, StartsAndMatchesTheProgramWindow) {
    const std::string text = ReadAll(Packaging + "/" + QubrixAppId + ".desktop");
    ASSERT_FALSE(text.empty()) << "the desktop entry is named after the application id";
    auto keys = DesktopKeys(text);
    // Desktops group the window under the entry by the window class, the application name.
    EXPECT_EQ(keys["StartupWMClass"], QubrixTitle);
    EXPECT_EQ(keys["Name"], QubrixTitle);
    // The file manager hands over the file opened with the program.
    EXPECT_EQ(keys["Exec"], "qubrix %f");
    EXPECT_FALSE(keys["Keywords"].empty());
    EXPECT_EQ(keys["MimeType"],
              "application/vnd.qubrix.data;application/vnd.qubrix.layout;application/vnd.qubrix.session;");
    EXPECT_EQ(keys["Actions"], "Demo;");
    auto demo = DesktopKeys(text, "Desktop Action Demo");
    EXPECT_EQ(demo["Name"], "Demo device");
    EXPECT_EQ(demo["Exec"], "qubrix --demo");
}

TEST(DesktopEntry, EveryTypeOfTheEntryIsDefinedAndListedInTheMetadata) {
    const std::string mime = ReadAll(Packaging + "/qubrix-mime.xml");
    const std::string meta = ReadAll(Packaging + "/" + QubrixAppId + ".metainfo.xml.in");
    std::istringstream types(DesktopKeys(ReadAll(Packaging + "/" + QubrixAppId + ".desktop"))["MimeType"]);
    int n = 0;
    for (std::string type; std::getline(types, type, ';'); ++n) {
        EXPECT_NE(mime.find("<mime-type type=\"" + type + "\">"), std::string::npos) << type;
        EXPECT_NE(meta.find("<mediatype>" + type + "</mediatype>"), std::string::npos) << type;
    }
    EXPECT_EQ(n, 3);
}

TEST(DesktopEntry, MetadataNamesTheEntryAndTheProgramVersion) {
    // The build fills in the description; the rest is as installed.
    const std::string text = ReadAll(Packaging + "/" + QubrixAppId + ".metainfo.xml.in");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(Xml(text, "id"), QubrixAppId);
    EXPECT_EQ(Xml(text, "launchable"), std::string(QubrixAppId) + ".desktop");
    // The newest release notes are those of the version the about box shows ("1024d 0.6.6").
    const std::string shown = QubrixVersion;
    EXPECT_EQ(Xml(text, "release", "version"), shown.substr(shown.rfind(' ') + 1));
}

} // namespace
