// Tests of the hardware setup, the LPT and USB setup dialogs and the port values window on the emulator.
#include "device/windows/TfrmHWSetup.h"
#include "TRecordingMessages.h"
#include "TTempDir.h"
#include "core/uINIfile.h"
#include "device/TAnalyzer.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoDevice.h"
#include "device/windows/TfrmIO_LPT.h"
#include "device/windows/TfrmIO_USB.h"
#include "device/windows/TfrmPortStatus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {
// A settings file of the test's own, closed after everything that writes at its end is gone.
struct TSettingsScope {
    // The text is written before the file is opened, so the first reader already finds it. With
    // empty content no file is written, and the test starts from a path where none exists yet.
    explicit TSettingsScope(const std::string& content = "") {
        if (!content.empty()) TTempDir::WriteAll(Dir.File("qubrix.ini"), content);
        OpenSettingsFile(Dir.File("qubrix.ini"));
    }
    // A destructor's body runs before its members are destroyed, so the file is closed while the
    // folder held by Dir still exists.
    ~TSettingsScope() { CloseSettingsFile(); }
    TTempDir Dir;
};

// Finds a child widget by type and object name, at any depth below w. A missing widget is reported
// with its name, but EXPECT_NE does not stop the test: null is returned and the caller's next use
// of it would crash.
template <class T> T* Find(QWidget& w, const QString& name) {
    auto* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

// The analyzer on the demo device with the dialogs around it.
struct THardwareRig {
    // Members are initialised in the order of their declaration, so the settings file is open
    // before the analyzer is built. Settings given as text therefore reach the analyzer without a
    // separate load step.
    explicit THardwareRig(const std::string& settings = "")
        : Scope(settings), Transports(std::make_unique<TTransportFactory>()),
          Analyzer(std::make_unique<TAnalyzer>(*Transports)) {
        // Switched on after construction, so it holds whatever the settings say. Tests that need a
        // real interface selected turn it off again.
        Analyzer->SetDemoDevice(true);
        Analyzer->OnError = [this](const std::string& m) { Errors.push_back(m); };
        Lpt = std::make_unique<TfrmIO_LPT>(Transports->Lpt());
        Usb = std::make_unique<TfrmIO_USB>(Transports->Usb(), Messages);
        Dialog = std::make_unique<TfrmHWSetup>(*Analyzer, *Lpt, *Usb, Messages);
    }
    // Tears down from the user to the used: the setup dialog holds the analyzer and both interface
    // dialogs, and those hold transports owned by the factory. Scope is destroyed after this body,
    // so the settings file is still open while these objects go.
    ~THardwareRig() {
        Dialog.reset();
        Usb.reset();
        Lpt.reset();
        Analyzer.reset();
        Transports.reset();
    }
    QLineEdit* Freq() { return Find<QLineEdit>(*Dialog, "edFreq"); }
    QComboBox* Subversion() { return Find<QComboBox>(*Dialog, "cbSubversion"); }
    // click() runs the handler before it returns, so a test can check the outcome on the next
    // line.
    void Ok() { Find<QPushButton>(*Dialog, "btnOK")->click(); }

    // Must stay the first member: it is built before the analyzer reads its settings and destroyed
    // after everything else.
    TSettingsScope Scope;
    std::unique_ptr<TTransportFactory> Transports;
    std::unique_ptr<TAnalyzer> Analyzer;
    TRecordingMessages Messages;
    std::vector<std::string> Errors;
    std::unique_ptr<TfrmIO_LPT> Lpt;
    std::unique_ptr<TfrmIO_USB> Usb;
    std::unique_ptr<TfrmHWSetup> Dialog;
};
} // namespace

// Without settings no subversion is selected, and OK has to refuse until one is. The test goes
// through the refusal, a typed text that matches nothing and a real choice, then checks that the
// accepted values reach the analyzer.
TEST(HardwareDialog, DefaultSubversionMustBeChosenBeforeOk) {
    THardwareRig rig;
    auto& d = *rig.Dialog;
    d.show();
    // A real interface needs its clock table.
    Find<QRadioButton>(d, "rbLPTPort")->click();
    EXPECT_EQ(d.windowTitle(), "Hardware setup");
    EXPECT_EQ(rig.Subversion()->currentIndex(), -1);
    // The field shows MHz while the analyzer holds Hz: 100000000 / 1000000 gives "100".
    EXPECT_EQ(rig.Freq()->text(), "100");
    rig.Freq()->setText("abc"); // both wrong: the subversion is named
    rig.Ok();
    // One message for two wrong fields: the check stops at the first fault, and the subversion
    // comes before the frequency.
    ASSERT_EQ(rig.Messages.Texts(), std::vector<std::string>{"Invalid subversion"});
    EXPECT_EQ(rig.Messages.Shown[0].Kind, TMessageKind::Error);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(rig.Analyzer->Frequency, 100000000.0);
    EXPECT_EQ(rig.Analyzer->OpenConnection, 0); // not connected

    rig.Subversion()->setEditText("55"); // typed, matching no item: nothing changes
    EXPECT_EQ(rig.Freq()->text(), "abc");
    // Choosing an item replaces the frequency text with the clock of that subversion, which also
    // removes the "abc" left from above.
    rig.Subversion()->setCurrentIndex(2); // "40"
    EXPECT_EQ(rig.Freq()->text(), "40");
    // The demo device is selected before OK because accepting also connects, and a test cannot
    // count on a real port.
    Find<QRadioButton>(d, "rbDemoDevice")->click();
    rig.Ok();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(rig.Analyzer->Subversion, 2);
    EXPECT_EQ(rig.Analyzer->Frequency, 40000000.0);
    // The rates have to follow the new clock: for this subversion entry 2 is half of it, 40000000
    // / 2 = 20000000.
    EXPECT_EQ(rig.Analyzer->SampleRates[2], 20000000.0);
    EXPECT_NE(rig.Analyzer->OpenConnection, 0); // Connect ran
}

TEST(HardwareDialog, CommaFrequencyIsTakenAndTextIsInvalid) {
    // The frequency is stored in Hz, so 80000000 appears as "80" in the dialog.
    THardwareRig rig("[HW]\r\nSUBVERSION=1\r\nFREQUENCY=80000000\r\nFALLING_EDGE=1\r\n");
    auto& d = *rig.Dialog;
    d.show();
    EXPECT_EQ(rig.Subversion()->currentText(), "80");
    EXPECT_EQ(rig.Freq()->text(), "80");
    EXPECT_TRUE(Find<QCheckBox>(d, "cbFallingEdge")->isChecked());

    // Not a number, not finite, or no positive rate: each keeps the dialog open with nothing changed.
    const char* wrong[] = {"abc", "nan", "inf", "0", "-1"};
    // The five texts fail for different reasons: "abc" is no number, "nan" and "inf" are accepted
    // by common number parsers, and "0" and "-1" are finite but give no usable rate. The list of
    // messages is cleared on each pass so that it can be compared with exactly one entry.
    for (const char* text : wrong) {
        rig.Messages.Shown.clear();
        rig.Freq()->setText(text);
        rig.Ok();
        EXPECT_EQ(rig.Messages.Texts(), std::vector<std::string>{"Invalid frequency"}) << text;
        EXPECT_TRUE(d.isVisible()) << text;
        EXPECT_EQ(rig.Analyzer->Frequency, 80000000.0) << text;
    }
    rig.Messages.Shown.clear();

    // The comma is taken as the decimal point and the field is rewritten: "12,5" becomes "12.5",
    // and 12.5 * 1000000 gives 12500000 Hz.
    rig.Freq()->setText("12,5");
    Find<QCheckBox>(d, "cbFallingEdge")->setChecked(false);
    rig.Ok();
    EXPECT_EQ(rig.Freq()->text(), "12.5");
    EXPECT_EQ(rig.Analyzer->Frequency, 12500000.0);
    EXPECT_FALSE(rig.Analyzer->FallingEdge);
    EXPECT_TRUE(rig.Messages.Shown.empty());
    // Shown again, the dialog still has the accepted value, with the point and not the comma as
    // typed.
    d.show();
    EXPECT_EQ(rig.Freq()->text(), "12.5");
}

TEST(HardwareDialog, SAModeDisablesSubversionAndEdgeButAppliesThem) {
    THardwareRig rig("[HW]\r\nFALLING_EDGE=1\r\n"); // subversion 100: none selected
    // Set after the dialog was built but before show(), so the disabled controls prove that the
    // dialog looks at the mode when it appears.
    rig.Analyzer->SAMode = true;
    auto& d = *rig.Dialog;
    d.show();
    EXPECT_FALSE(Find<QCheckBox>(d, "cbFallingEdge")->isEnabled());
    EXPECT_FALSE(Find<QLabel>(d, "lbSubversion")->isEnabled());
    EXPECT_FALSE(rig.Subversion()->isEnabled());
    rig.Ok();
    EXPECT_TRUE(rig.Messages.Shown.empty()); // the disabled list is not required
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(rig.Analyzer->FallingEdge);
    // With no item selected the list index is -1. It must not overwrite the subversion, which
    // stays 100.
    EXPECT_EQ(rig.Analyzer->Subversion, 100);

    // With a valid subversion the disabled list still carries its value through OK. The check box
    // is changed with setChecked(), because click() does nothing on a disabled widget.
    rig.Analyzer->SetSubversion(3);
    d.show();
    Find<QCheckBox>(d, "cbFallingEdge")->setChecked(false);
    rig.Ok();
    EXPECT_EQ(rig.Analyzer->Subversion, 3);
    EXPECT_FALSE(rig.Analyzer->FallingEdge);
}

TEST(HardwareDialog, InterfaceChoiceEnablesItsSetupAndIsApplied) {
    // The stored subversion 0 is a valid list entry, so OK is not refused here and the test can
    // look at the interface choice alone.
    THardwareRig rig("[HW]\r\nSUBVERSION=0\r\n");
    auto& d = *rig.Dialog;
    rig.Analyzer->SetDemoDevice(false);
    rig.Analyzer->Connection = TAnalyzer::ConnectionLpt;
    d.show();
    auto* lpt = Find<QRadioButton>(d, "rbLPTPort");
    auto* usb = Find<QRadioButton>(d, "rbUSBPort");
    auto* demo = Find<QRadioButton>(d, "rbDemoDevice");
    EXPECT_TRUE(lpt->isChecked());
    EXPECT_TRUE(Find<QPushButton>(d, "btnLPTSetup")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "btnUSBSetup")->isEnabled());
    // Each radio button enables the setup button of its own interface and disables the other one.
    // The demo device has nothing to set up, so it leaves both disabled.
    usb->click();
    EXPECT_FALSE(Find<QPushButton>(d, "btnLPTSetup")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(d, "btnUSBSetup")->isEnabled());
    demo->click();
    EXPECT_FALSE(Find<QPushButton>(d, "btnLPTSetup")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(d, "btnUSBSetup")->isEnabled());
    rig.Ok();
    // The demo device answers over the emulated USB bridge.
    EXPECT_TRUE(rig.Analyzer->DemoDevice());
    EXPECT_EQ(rig.Analyzer->Connection, TAnalyzer::ConnectionUsb);
    EXPECT_EQ(rig.Analyzer->OpenConnection, TAnalyzer::ConnectionUsb);
    EXPECT_TRUE(rig.Errors.empty());
    // OK has opened the connection; the tick is what talks to the device and brings the state to
    // Ready.
    rig.Analyzer->PollTick();
    EXPECT_EQ(rig.Analyzer->State, Ready);

    d.show();
    // DemoDevice() and a USB connection are both in effect now, and the demo button wins. The USB
    // button is checked further down only after the demo device is switched off.
    EXPECT_TRUE(demo->isChecked());
    // Closes without applying, so the next part can set the analyzer's fields directly.
    d.reject();
    rig.Analyzer->SetDemoDevice(false);
    rig.Analyzer->Connection = TAnalyzer::ConnectionUsb;
    d.show();
    EXPECT_TRUE(usb->isChecked());
    d.reject();
}

TEST(HardwareDialog, SetupButtonsOpenTheInterfaceDialogs) {
    THardwareRig rig;
    rig.Analyzer->Connection = TAnalyzer::ConnectionLpt;
    rig.Analyzer->SetDemoDevice(false);
    rig.Dialog->show();
    QString seen;
    // The interface dialog runs its own event loop inside click(), which returns only when that
    // dialog is closed. The timer is therefore queued first: it fires within that loop, notes the
    // title and rejects the dialog. Queued after the click, it would come too late and the test
    // would hang.
    QTimer::singleShot(0, [&] {
        seen = rig.Lpt->windowTitle();
        rig.Lpt->reject();
    });
    Find<QPushButton>(*rig.Dialog, "btnLPTSetup")->click();
    EXPECT_EQ(seen, "LPT setup");
    // The USB setup button is disabled until its interface is selected, and click() on a disabled
    // button has no effect.
    Find<QRadioButton>(*rig.Dialog, "rbUSBPort")->click();
    QTimer::singleShot(0, [&] {
        seen = rig.Usb->windowTitle();
        rig.Usb->reject();
    });
    Find<QPushButton>(*rig.Dialog, "btnUSBSetup")->click();
    EXPECT_EQ(seen, "USB setup");
    // USB is selected at this point, but Cancel drops the choice and the analyzer stays on the
    // parallel port.
    Find<QPushButton>(*rig.Dialog, "btnCancel")->click();
    EXPECT_EQ(rig.Analyzer->Connection, TAnalyzer::ConnectionLpt);
}

TEST(LptSetupDialog, OtherAddressIsShownAndAChoiceIsStored) {
    // The address 700 belongs to none of the fixed choices, so the dialog selects its fourth
    // button and shows the number in the spin box.
    TSettingsScope scope("[HW]\r\nLPT_PORT=700\r\nEPP_MODE=1\r\n");
    {
        // The transport lives in a block of its own, so it is destroyed before the stored address
        // is read back at the end of the test.
        TLptTransport transport;
        TfrmIO_LPT d(transport);
        d.show();
        EXPECT_TRUE(Find<QRadioButton>(d, "rbLPTPort4")->isChecked());
        EXPECT_EQ(Find<QSpinBox>(d, "edLPTPort")->value(), 700);
        EXPECT_TRUE(Find<QRadioButton>(d, "rbLPTMode1")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(d, "rbIOAccess0")->isChecked());

        // The changed buttons followed by Cancel must leave the transport as loaded: address 700
        // and EPP on.
        Find<QRadioButton>(d, "rbLPTPort1")->click();
        Find<QRadioButton>(d, "rbLPTMode0")->click();
        Find<QPushButton>(d, "btnCancel")->click();
        EXPECT_EQ(transport.BaseAddress, 700);
        EXPECT_TRUE(transport.EppMode);

        d.show();
        Find<QRadioButton>(d, "rbLPTPort1")->click();
        Find<QRadioButton>(d, "rbLPTMode0")->click();
        Find<QRadioButton>(d, "rbIOAccess1")->click();
        Find<QPushButton>(d, "btnOK")->click();
        // Button 1 stands for the fixed address 632, which is 0x278.
        EXPECT_EQ(transport.BaseAddress, 632);
        EXPECT_FALSE(transport.EppMode);
        EXPECT_TRUE(transport.DirectIO);

        // DirectIO is still true from the last OK, yet the dialog shows button 0. Accepting then
        // stores what is shown, so DirectIO ends up false although the user did not touch that
        // choice.
        transport.DriverForced = true; // a refused direct access shows as the kernel driver
        d.show();
        EXPECT_TRUE(Find<QRadioButton>(d, "rbIOAccess0")->isChecked());
        Find<QRadioButton>(d, "rbLPTPort4")->click();
        Find<QSpinBox>(d, "edLPTPort")->setValue(0x3F8);
        Find<QPushButton>(d, "btnOK")->click();
        EXPECT_EQ(transport.BaseAddress, 0x3F8);
        EXPECT_FALSE(transport.DirectIO);
    }
    // The last accepted address, 0x3F8 or 1016, is what remains in the file; the default 0 would
    // show up here if the key were missing.
    EXPECT_EQ(Settings().ReadInteger("HW", "LPT_PORT", 0), 0x3F8);
}

namespace {
// A bridge library with a fixed list of attached devices.
class TListFtdi : public TFtdiApi {
public:
    // The count is filled in even when CountStatus reports a failure, so a caller that ignores the
    // status would go on to list devices.
    int DeviceCount(uint32_t& count) override {
        count = static_cast<uint32_t>(Descriptions.size());
        return CountStatus;
    }
    // One chosen index fails while the others can be read. An index past the end makes at() throw,
    // so a caller that runs beyond the count fails the test instead of getting an empty name.
    int DescriptionByIndex(uint32_t index, std::string& desc) override {
        if (index == Unreadable) return FtStatus::IoError;
        desc = Descriptions.at(index);
        return FtStatus::Ok;
    }
    // Only the two listing calls above matter to these tests. No device can be opened, and the
    // calls below give fixed answers: nothing queued, everything written, nothing read.
    int OpenByDescription(const std::string&) override { return FtStatus::DeviceNotFound; }
    int SetLatencyTimer(uint8_t) override { return 0; }
    int SetBitMode(uint8_t, uint8_t) override { return 0; }
    int SetTimeouts(uint32_t, uint32_t) override { return 0; }
    int GetQueueStatus(uint32_t& bytes) override {
        bytes = 0;
        return 0;
    }
    int Write(const uint8_t*, uint32_t size, uint32_t& written) override {
        written = size;
        return 0;
    }
    int Read(uint8_t*, uint32_t, uint32_t& got) override {
        got = 0;
        return 0;
    }
    int Close() override { return 0; }

    std::vector<std::string> Descriptions;
    // Far above any index in the lists used here, so by default no device is unreadable.
    uint32_t Unreadable = 99;
    int CountStatus = FtStatus::Ok;
};
} // namespace

TEST(UsbSetupDialog, DropDownListsChannelAOfTheAttachedBridges) {
    TSettingsScope scope;
    TUsbTransport transport;
    TListFtdi ftdi;
    // Of the five names two remain. The first and "Scope A" end in " A" with a name before it; the
    // second is channel B, the third has nothing before the suffix, and index 4 cannot be read.
    // That last one is skipped without a message.
    ftdi.Descriptions = {"Qubrix USB Interface A", "Qubrix USB Interface B", " A", "Scope A", "Broken A"};
    ftdi.Unreadable = 4;
    transport.SetApi(&ftdi);
    TRecordingMessages messages;
    TfrmIO_USB d(transport, messages);
    d.show();
    auto* combo = Find<QComboBox>(d, "cbUSBDev");
    EXPECT_TRUE(Find<QRadioButton>(d, "rbUSBAuto")->isChecked());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->currentText(), "Qubrix USB Interface A");
    Find<QRadioButton>(d, "rbUSBMan")->click();
    EXPECT_TRUE(combo->isEnabled());
    // The slot is called directly, which fills the list without opening a popup.
    d.cbUSBDevDropDown();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Qubrix USB Interface A");
    EXPECT_EQ(combo->itemText(1), "Scope A");
    // Refilling the list must not lose the text that was in the field.
    EXPECT_EQ(combo->currentText(), "Qubrix USB Interface A");

    // The fake still reports five devices, but with a failing status. The old entries must go, and
    // the status is shown as one error.
    ftdi.CountStatus = FtStatus::DeviceNotFound;
    d.cbUSBDevDropDown();
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"GetFTDeviceCount - Device Not Found...."});
    // ftdi is declared after transport and so is destroyed before it; the pointer is taken back so
    // that the transport does not end with a dangling one.
    transport.SetApi(nullptr);
}

TEST(UsbSetupDialog, ManualSelectionNeedsADescription) {
    TSettingsScope scope;
    TUsbTransport transport;
    TRecordingMessages messages;
    TfrmIO_USB d(transport, messages);
    d.show();
    Find<QRadioButton>(d, "rbUSBMan")->click();
    // Manual selection with an empty text is refused and the dialog stays open, but the transport
    // has already taken over both fields.
    Find<QComboBox>(d, "cbUSBDev")->setEditText("");
    Find<QPushButton>(d, "btnOK")->click();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Invalid device description"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(transport.AutoDetect); // the fields keep their new values
    EXPECT_EQ(transport.Description, "");

    // The list was not filled in this test, so a description typed by hand is enough; it need not
    // be one of the entries.
    Find<QComboBox>(d, "cbUSBDev")->setEditText("Lab bridge A");
    Find<QPushButton>(d, "btnOK")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(transport.Description, "Lab bridge A");

    d.show();
    EXPECT_TRUE(Find<QRadioButton>(d, "rbUSBMan")->isChecked());
    Find<QRadioButton>(d, "rbUSBAuto")->click();
    Find<QComboBox>(d, "cbUSBDev")->setEditText("");
    Find<QPushButton>(d, "btnOK")->click(); // automatic detection needs no text
    EXPECT_TRUE(transport.AutoDetect);
    // Still the one message from the first attempt, so the empty text was not refused under
    // automatic detection.
    EXPECT_EQ(messages.Shown.size(), 1u);
}

namespace {
// An analyzer connected to the demo device with a constant word on its inputs, and the port values
// window on top of it.
struct TPortRig {
    // Source, interface and modes are all set before Connect(). The single tick then brings the
    // analyzer to Ready, and the window is built last.
    explicit TPortRig(uint32_t word, bool usb)
        : Source({word}), Transports(std::make_unique<TTransportFactory>()),
          Analyzer(std::make_unique<TAnalyzer>(*Transports)) {
        Analyzer->SetDemoDevice(true);
        Transports->Demo().Model.SetSource(&Source);
        // Set after SetDemoDevice(true), since the demo device otherwise goes with USB. This way
        // the emulator is also reached through the parallel port.
        Analyzer->Connection = usb ? TAnalyzer::ConnectionUsb : TAnalyzer::ConnectionLpt;
        Transports->Lpt().EppMode = true;
        Transports->Usb().AutoDetect = true;
        Analyzer->OnError = [this](const std::string& m) { Errors.push_back(m); };
        Analyzer->Connect();
        Analyzer->PollTick();
        Window = std::make_unique<TfrmPortStatus>(*Analyzer);
    }
    // The window uses the analyzer, and the analyzer uses the transports. Source is destroyed
    // after this body, so the model's pointer to it stays valid until the transports are gone.
    ~TPortRig() {
        Window.reset();
        Analyzer.reset();
        Transports.reset();
    }
    // Collects the hex word first, then the four bytes from the lowest to the highest.
    QStringList Texts() {
        QStringList l{Find<QLabel>(*Window, "lbPortValue")->text()};
        for (int b = 0; b < 4; ++b)
            l << Find<QLabel>(*Window, QString("lbPortValue%1").arg(b))->text();
        return l;
    }
    TSettingsScope Scope;
    TScriptedSource Source;
    std::unique_ptr<TTransportFactory> Transports;
    std::unique_ptr<TAnalyzer> Analyzer;
    std::vector<std::string> Errors;
    std::unique_ptr<TfrmPortStatus> Window;
};
} // namespace

TEST(PortValuesWindow, ShowsTheLiveWordInTAAndSAMode) {
    for (const bool usb : {false, true}) {
        TPortRig rig(0x1234ABCD, usb);
        ASSERT_EQ(rig.Analyzer->State, Ready) << usb;
        std::vector<bool> shown;
        rig.Window->SetOnShownChanged([&](bool on) { shown.push_back(on); });
        EXPECT_EQ(rig.Window->windowTitle(), "Port");
        rig.Window->show(); // one tick at once
        // The bytes of 1234ABCD from the lowest up are CD = 11001101, AB = 10101011, 34 = 00110100
        // and 12 = 00010010.
        EXPECT_EQ(rig.Texts(), (QStringList{"1234ABCD", "11001101", "10101011", "00110100", "00010010"}))
            << usb;
        EXPECT_TRUE(rig.Window->Timer()->isActive());
        EXPECT_EQ(rig.Window->Timer()->interval(), 50);

        // In SA mode just the lower 16 bits are shown. Four blanks take the place of the upper
        // digits, so the text stays eight characters wide, and the upper two bytes become dashes.
        // The timer slot is called directly, to avoid waiting for the interval.
        rig.Analyzer->SAMode = true;
        rig.Window->Timer1Timer();
        EXPECT_EQ(rig.Texts(), (QStringList{"    ABCD", "11001101", "10101011", "--------", "--------"}))
            << usb;

        rig.Window->hide();
        EXPECT_FALSE(rig.Window->Timer()->isActive());
        // One call for showing and one for hiding; the ticks in between must not trigger the
        // callback.
        EXPECT_EQ(shown, (std::vector<bool>{true, false}));
        EXPECT_TRUE(rig.Errors.empty());
    }
}

TEST(PortValuesWindow, LeavesTheDeviceAloneWhileACaptureRuns) {
    TPortRig rig(0x12345678, false);
    rig.Window->Timer1Timer();
    EXPECT_EQ(rig.Texts()[0], "12345678");
    // Two signs prove that the window keeps off the device while a capture runs: the register
    // count stands still, and the text stays at the old word although the source now delivers 0.
    const auto reads = rig.Transports->Demo().Model.RegisterReads;
    rig.Analyzer->State = Running;
    rig.Source.Words = {0};
    rig.Window->Timer1Timer();
    EXPECT_EQ(rig.Texts()[0], "12345678");
    EXPECT_EQ(rig.Transports->Demo().Model.RegisterReads, reads);
    // Without a device the old value must not remain on screen, so all five fields turn to dashes.
    rig.Analyzer->State = NotDetected;
    rig.Window->Timer1Timer();
    EXPECT_EQ(rig.Texts(), (QStringList{"--------", "--------", "--------", "--------", "--------"}));
}

TEST(DemoRun, DemoForOneRunKeepsTheStoredInterface) {
    TSettingsScope scope("[HW]\r\nCONNECTION=0\r\n");
    TTransportFactory transports;
    {
        // The analyzer ends with this block, so anything it stores on the way out is in the
        // settings before they are checked.
        TAnalyzer analyzer(transports);
        analyzer.UseDemoDeviceForThisRun();
        EXPECT_TRUE(analyzer.DemoDevice());
        EXPECT_EQ(analyzer.Connection, TAnalyzer::ConnectionUsb);
        analyzer.Connect();
        analyzer.PollTick();
        EXPECT_EQ(analyzer.State, Ready);
    }
    // Both defaults differ from the expected values, -1 against 0 and true against false, so a
    // missing key would fail the test as well.
    EXPECT_EQ(Settings().ReadInteger("HW", "CONNECTION", -1), 0);
    EXPECT_FALSE(Settings().ReadBool("HW", "DEMO_DEVICE", true));
    TAnalyzer next(transports); // the next run starts on the parallel port again
    EXPECT_FALSE(next.DemoDevice());
    EXPECT_EQ(next.Connection, TAnalyzer::ConnectionLpt);
}
