// TQtFileDialog: QFileDialog with title, filter, default suffix, existence and overwrite checks.
#include "TQtFileDialog.h"

#include <QFileDialog>
#include <QStringList>

// Turns an entry of the dialog table into a modal QFileDialog and returns the chosen path in the
// local 8-bit encoding. QtFilter rewrites the table's filter for Qt: "Text|*.txt;*.csv" becomes
// "Text (*.txt *.csv)".
QString TQtFileDialog::QtFilter(const char* filter) {
    const QStringList parts = QString::fromLatin1(filter).split('|');
    QStringList filters;
    // Steps over description and pattern in pairs; a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the parentheses of the description; add them when missing.
        const QString& description = parts[i];
        // A copy, since replace changes the string in place and parts is const.
        QString pattern = parts[i + 1];
        filters << (description.contains('(') ? description
                                              : description + " (" + pattern.replace(';', ' ') + ")");
    }
    return filters.join(";;");
}

std::optional<std::string> TQtFileDialog::Run(QWidget* parent, TFileDialogKind kind,
                                              const std::string& preset) {
    const auto& entry = TFileDialogInfo::Of(kind);
    QFileDialog dialog(parent, QString::fromLatin1(entry.Title));
    dialog.setObjectName(entry.Name);
    dialog.setAcceptMode(entry.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, so MustExist counts only for opening.
    dialog.setFileMode(entry.Save        ? QFileDialog::AnyFile
                       : entry.MustExist ? QFileDialog::ExistingFile
                                         : QFileDialog::AnyFile);
    dialog.setNameFilter(QtFilter(entry.Filter));
    dialog.setDefaultSuffix(QString::fromLatin1(entry.DefaultExt));
    // Qt's option is the negative one, so the table's flag is inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !entry.ConfirmOverwrite);
    if (!preset.empty()) dialog.selectFile(QString::fromLocal8Bit(preset.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toLocal8Bit().toStdString();
}
