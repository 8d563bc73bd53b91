// TGeneralSetup: reading and writing the SETUP keys.
#include "TGeneralSetup.h"

#include "core/uINIfile.h"

namespace {
// The general setup's keys.
constexpr const char* Section = "SETUP";
// Read and Write share these names. Changing a string orphans the value stored under the old one,
// and the setting falls back to its default.
constexpr const char* KeySaveLayout = "SAVELAYOUTWFILE";
constexpr const char* KeyLoadLayout = "LOADLAYOUTWFILE";
constexpr const char* KeyConfirmBefore = "CONFIRMBEFORE";
constexpr const char* KeyShowGrid = "SHOWGRID";
constexpr const char* KeyWheelScrolls = "MOUSEWHEELSCROLLS";
constexpr const char* KeyAskUnsaved = "ASKUNSAVED";
constexpr const char* KeyOpenLastSession = "OPENLASTSESSION";
} // namespace

void TGeneralSetup::Read() {
    auto& s = Settings();
    // The last argument is the fallback for a missing key. These fallbacks equal the member
    // initializers in the header, so keep both in step; otherwise a fresh struct and a read from
    // empty settings would differ.
    SaveLayoutWithFile = s.ReadBool(Section, KeySaveLayout, true);
    LoadLayoutWithFile = s.ReadBool(Section, KeyLoadLayout, true);
    ConfirmLoad = s.ReadBool(Section, KeyConfirmBefore, true);
    ShowGrid = s.ReadBool(Section, KeyShowGrid, true);
    WheelScrolls = s.ReadBool(Section, KeyWheelScrolls, false);
    AskUnsaved = s.ReadBool(Section, KeyAskUnsaved, true);
    OpenLastSession = s.ReadBool(Section, KeyOpenLastSession, false);
}

void TGeneralSetup::Write() const {
    auto& s = Settings();
    // Values equal to their defaults are written too, so a later change of a default does not
    // reach settings saved before.
    s.WriteBool(Section, KeySaveLayout, SaveLayoutWithFile);
    s.WriteBool(Section, KeyLoadLayout, LoadLayoutWithFile);
    s.WriteBool(Section, KeyConfirmBefore, ConfirmLoad);
    s.WriteBool(Section, KeyShowGrid, ShowGrid);
    s.WriteBool(Section, KeyWheelScrolls, WheelScrolls);
    s.WriteBool(Section, KeyAskUnsaved, AskUnsaved);
    s.WriteBool(Section, KeyOpenLastSession, OpenLastSession);
}
