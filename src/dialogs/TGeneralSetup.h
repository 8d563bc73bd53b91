// TGeneralSetup: the values of the general setup (section SETUP of the settings file).
#pragma once

struct TGeneralSetup {
    bool LoadLayoutWithFile = true; // LOADLAYOUTWFILE
    bool ConfirmLoad = true;        // CONFIRMBEFORE
    bool SaveLayoutWithFile = true; // SAVELAYOUTWFILE
    bool ShowGrid = true;           // SHOWGRID
    bool WheelScrolls = false;      // MOUSEWHEELSCROLLS: false "Zooms In/Out"
    bool AskUnsaved = true;         // ASKUNSAVED: ask before a record in no file is replaced or dropped
    bool OpenLastSession = false;   // OPENLASTSESSION: a start without a file opens the last session

    // Through Settings().
    void Read();
    void Write() const;
    bool operator==(const TGeneralSetup&) const = default;
};
