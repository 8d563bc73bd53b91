// TGeneralSetup: reading and writing the SETUP keys.
#include "TGeneralSetup.h"

#include "uINIfile.h"

void TGeneralSetup::Read() {
    auto& s = Settings();
    SaveLayoutWithFile = s.ReadBool("SETUP", "SAVELAYOUTWFILE", true);
    LoadLayoutWithFile = s.ReadBool("SETUP", "LOADLAYOUTWFILE", true);
    ConfirmLoad = s.ReadBool("SETUP", "CONFIRMBEFORE", true);
    ShowGrid = s.ReadBool("SETUP", "SHOWGRID", true);
    WheelScrolls = s.ReadBool("SETUP", "MOUSEWHEELSCROLLS", false);
}

void TGeneralSetup::Write() const {
    auto& s = Settings();
    s.WriteBool("SETUP", "SAVELAYOUTWFILE", SaveLayoutWithFile);
    s.WriteBool("SETUP", "LOADLAYOUTWFILE", LoadLayoutWithFile);
    s.WriteBool("SETUP", "CONFIRMBEFORE", ConfirmLoad);
    s.WriteBool("SETUP", "SHOWGRID", ShowGrid);
    s.WriteBool("SETUP", "MOUSEWHEELSCROLLS", WheelScrolls);
}
