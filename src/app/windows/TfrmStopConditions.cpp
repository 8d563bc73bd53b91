// TfrmStopConditions: the stop conditions dialog's controls and its check on OK.
#include "TfrmStopConditions.h"

#include "qtsupport/uDialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Puts one TStopSetup and a memory limit into dialog controls and reads them back. SetSetup fills
// the widgets, Setup and HistoryLimit build their results from whatever the widgets hold at that
// moment, and no copy of the setup is kept in between. OK runs btnOKClick, which accepts the
// dialog only when the find text parses and the Validate callback, if set, has no complaint. The
// three kind constants are combo box indexes, so they must keep the order of the entries added in
// the constructor.
constexpr int TextKind = 0, RegexKind = 1, BytesKind = 2;
constexpr std::size_t MiB = std::size_t(1) << 20;
} // namespace

TfrmStopConditions::TfrmStopConditions(QWidget* parent) : QDialog(parent) {
    setObjectName("frmStopConditions");
    setWindowTitle("Stop Conditions");
    auto* form = new QFormLayout;
    FResultKind = new QComboBox(this);
    FResultKind->setObjectName("cbResultKind");
    FResultKind->addItems({"Text", "Regular expression", "Bytes"});
    FResult = new QLineEdit(this);
    FResult->setObjectName("edResult");
    FResult->setPlaceholderText("a decoder result, e.g. 0x12 or 12 C5");
    form->addRow(FResultKind, FResult);
    FFault = new QCheckBox("A decoder fault (framing, parity, missing acknowledge)", this);
    FFault->setObjectName("cbFault");
    form->addRow(FFault);
    FFind = new QLineEdit(this);
    FFind->setObjectName("edFind");
    FFind->setPlaceholderText("edge=rising channel=9");
    form->addRow("Find condition:", FFind);
    FRecords = new QSpinBox(this);
    FRecords->setObjectName("seRecords");
    FRecords->setRange(0, 1000000);
    // A spin box shows this text in place of its minimum, so a stored 0 reads as "no limit".
    FRecords->setSpecialValueText("no limit");
    form->addRow("After records:", FRecords);
    FSeconds = new QSpinBox(this);
    FSeconds->setObjectName("seSeconds");
    FSeconds->setRange(0, 1000000);
    FSeconds->setSpecialValueText("no limit");
    FSeconds->setSuffix(" s");
    form->addRow("After time:", FSeconds);
    FHistory = new QSpinBox(this);
    FHistory->setObjectName("seHistory");
    FHistory->setRange(0, 65536);
    FHistory->setSuffix(" MB");
    form->addRow("History in memory:", FHistory);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, &TfrmStopConditions::btnOKClick));
}

void TfrmStopConditions::SetSetup(const TStopSetup& setup, std::size_t historyBytes) {
    // One line edit serves three strings, so only one survives: Regex wins over Bytes, and Bytes
    // over Text. With Regex "a+" and Text "x" the dialog shows "a+", and Setup then returns no
    // "x".
    const int kind = !setup.Regex.empty() ? RegexKind : !setup.Bytes.empty() ? BytesKind : TextKind;
    FResultKind->setCurrentIndex(kind);
    FResult->setText(QString::fromStdString(kind == RegexKind   ? setup.Regex
                                            : kind == BytesKind ? setup.Bytes
                                                                : setup.Text));
    FFault->setChecked(setup.Fault);
    FFind->setText(QString::fromStdString(FindFieldsText(setup.Find)));
    FRecords->setValue(static_cast<int>(setup.Records));
    FSeconds->setValue(static_cast<int>(setup.Seconds));
    // Whole division drops the remainder: 1.5 MiB shows as 1, and anything under 1 MiB as 0.
    FHistory->setValue(static_cast<int>(historyBytes / MiB));
}

TStopSetup TfrmStopConditions::Setup() const {
    TStopSetup s;
    // Only the string of the chosen kind is assigned below; the other two keep their defaults.
    const std::string result = FResult->text().toStdString();
    (FResultKind->currentIndex() == RegexKind   ? s.Regex
     : FResultKind->currentIndex() == BytesKind ? s.Bytes
                                                : s.Text) = result;
    s.Fault = FFault->isChecked();
    s.Records = FRecords->value();
    s.Seconds = FSeconds->value();
    // Checked on OK; a find text that does not read leaves no find condition.
    if (!ParseFindFields(FFind->text().toStdString(), s.Find).empty()) s.Find = {};
    return s;
}

std::size_t TfrmStopConditions::HistoryLimit() const {
    return static_cast<std::size_t>(FHistory->value()) * MiB;
}

void TfrmStopConditions::btnOKClick() {
    TStopSetup s = Setup();
    TFindQuery find;
    std::string error;
    // Setup has already parsed this text but swallowed the message, so it is parsed again to get
    // the reason. Blank text skips the parse and counts as no find condition.
    if (!FFind->text().trimmed().isEmpty()) error = ParseFindFields(FFind->text().toStdString(), find);
    // Validate runs only after the find text has parsed; otherwise it would judge a setup whose
    // find condition Setup had emptied.
    if (error.empty() && Validate) error = Validate(s);
    if (!error.empty()) {
        if (OnError) OnError("Invalid stop condition: " + error);
        return;
    }
    accept();
}
