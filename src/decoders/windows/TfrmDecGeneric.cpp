// TfrmDecGeneric: the dialog of a decoder that needs no dialog of its own: its lines and options as the
// table describes them.
#include "TfrmDecGeneric.h"

#include "core/uINIfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

// Builds a decoder's option controls from its table entry, one grid row per option, and moves
// their values between settings, controls and TDecValues. FControls, FNumber and FTexts run
// parallel to the table's options, so index i means the same option in all of them.
// ActivateOptions fills the controls from the stored values, StoreOptions takes them back, and the
// destructor writes them to the settings.
TfrmDecGeneric::TfrmDecGeneric(TDecKind kind, const TDecEnvironment& env, QWidget* parent)
    : TfrmDecBase(kind, env, parent) {
    const TSettingsFile& s = Settings();
    const auto& options = Info().Options;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const TDecOptionInfo& o = options[i];
        // The options follow the base dialog's rows in table order: if OptionRow() were 5, option
        // 2 would stand in row 7.
        const int row = OptionRow() + int(i);
        QStringList entries;
        for (const char* e : o.Entries)
            entries << QString::fromLatin1(e);
        // Just one of the three pointers gets set below; the other methods tell the form of the
        // option by which one is not null.
        TControl c;
        switch (o.Form) {
        case TDecOptionForm::Flag:
            c.Check = AddCheck(row, 0, ("cb" + std::string(o.Name)).c_str(), o.Label);
            FNumber.push_back(s.ReadBool(Section(), o.SettingsKey, o.Default != 0) ? 1 : 0);
            break;
        case TDecOptionForm::Range: {
            auto* l = new QLabel(o.Label, gbSettings);
            c.Spin = new QSpinBox(gbSettings);
            c.Spin->setObjectName(QString::fromLatin1("se") + o.Name);
            c.Spin->setRange(o.Min, o.Max);
            l->setBuddy(c.Spin);
            FGrid->addWidget(l, row, 0);
            FGrid->addWidget(c.Spin, row, 1);
            FNumber.push_back(s.ReadInteger(Section(), o.SettingsKey, o.Default));
            break;
        }
        case TDecOptionForm::Text:
            c.Combo = AddCombo(row, ("cb" + std::string(o.Name)).c_str(), o.Label, entries);
            c.Combo->setEditable(true);
            // Typed text is a value of its own and is not added to the suggestions.
            c.Combo->setInsertPolicy(QComboBox::NoInsert);
            // Placeholder that keeps FNumber in step with the options; the value of a Text option
            // lives in FTexts.
            FNumber.push_back(0);
            break;
        default:
            c.Combo = AddCombo(row, ("cb" + std::string(o.Name)).c_str(), o.Label, entries);
            FNumber.push_back(s.ReadInteger(Section(), o.SettingsKey, o.Default));
            break;
        }
        // Other forms add an empty string, for the same reason.
        FTexts.push_back(o.Form == TDecOptionForm::Text
                             ? s.ReadString(Section(), o.SettingsKey, o.DefaultText)
                             : std::string());
        FControls.push_back(c);
    }
}

// Writes the stored values, not the controls, each in the type the constructor reads it with.
TfrmDecGeneric::~TfrmDecGeneric() {
    WriteChannels();
    TSettingsFile& s = Settings();
    const auto& options = Info().Options;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const TDecOptionInfo& o = options[i];
        if (o.Form == TDecOptionForm::Flag)
            s.WriteBool(Section(), o.SettingsKey, FNumber[i] != 0);
        else if (o.Form == TDecOptionForm::Text)
            s.WriteString(Section(), o.SettingsKey, FTexts[i]);
        else
            s.WriteInteger(Section(), o.SettingsKey, FNumber[i]);
    }
}

void TfrmDecGeneric::ActivateOptions() {
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        const TControl& c = FControls[i];
        if (c.Check) c.Check->setChecked(FNumber[i] != 0);
        if (c.Spin) c.Spin->setValue(FNumber[i]);
        // An editable list is a Text option and takes its string; any other list takes an entry
        // number.
        if (c.Combo && c.Combo->isEditable())
            c.Combo->setEditText(QString::fromLatin1(FTexts[i].c_str()));
        else if (c.Combo)
            c.Combo->setCurrentIndex(FNumber[i]);
    }
}

// Writes by index without growing anything, so the caller must pass values with a place for each
// option.
void TfrmDecGeneric::ReadOptions(TDecValues& values) {
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        const TControl& c = FControls[i];
        if (c.Check) values.Options[i] = c.Check->isChecked() ? 1 : 0;
        if (c.Spin) values.Options[i] = c.Spin->value();
        if (c.Combo && c.Combo->isEditable())
            values.Texts[i] = c.Combo->currentText().toStdString();
        else if (c.Combo)
            values.Options[i] = c.Combo->currentIndex();
    }
}

void TfrmDecGeneric::StoreOptions() {
    // Starting from the defaults gives ReadOptions its places to write to, and a value for the
    // entries it does not touch.
    TDecValues values = Info().Defaults();
    ReadOptions(values);
    FNumber = values.Options;
    FTexts = values.Texts;
}
