// TMainWindows: the twenty windows besides the main window, created once in a fixed order.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMdiSubWindow;
class TAboutBox;
class TfrmChannel;
class TfrmChannelList;
class TfrmGroup;
class TfrmTrigger;
class TfrmColors;
class TfrmSetup;
class TfrmSetZoomPos;
class TfrmIO_LPT;
class TfrmIO_USB;
class TfrmHWSetup;
class TfrmPortStatus;
class TfrmList;
class TfrmWave;
class TfrmDecBase;
class TfrmDecDisplay;
class TfrmMarkers;
class TfrmMeasurements;

struct TMainWindows {
    // Owns a window; windows are destroyed in the reverse order of Adopt, each writing its settings.
    template <class T> T* Adopt(std::unique_ptr<T> window) {
        T* raw = window.get();
        Owned.emplace_back(std::move(window));
        return raw;
    }
    void DestroyAll() {
        while (!Owned.empty())
            Owned.pop_back();
    }
    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& w : Owned)
            names.push_back(w->objectName().toStdString());
        return names;
    }

    std::vector<std::unique_ptr<QWidget>> Owned;

    TfrmChannel* Channel = nullptr;
    TfrmTrigger* Trigger = nullptr;
    TfrmGroup* Group = nullptr;
    TfrmColors* Colors = nullptr;
    TfrmSetZoomPos* SetZoomPos = nullptr;
    TfrmIO_LPT* IoLpt = nullptr;
    TfrmIO_USB* IoUsb = nullptr;
    TfrmHWSetup* HWSetup = nullptr;
    TfrmSetup* Setup = nullptr;
    TfrmChannelList* ChannelList = nullptr;
    TAboutBox* About = nullptr;
    TfrmList* List = nullptr;
    TfrmWave* Wave = nullptr;
    TfrmDecDisplay* DecDisplay = nullptr;
    TfrmPortStatus* PortStatus = nullptr;
    TfrmMarkers* Markers = nullptr;
    TfrmMeasurements* Measurements = nullptr;
    std::vector<TfrmDecBase*> Decoders; // the decoder dialogs, in the order of the table of decoders
    QMdiSubWindow* WaveSub = nullptr;
    QMdiSubWindow* ListSub = nullptr;
};
