// TQtFileDialog: the platform's open and save dialogs, set up from the main window's dialog table.
#pragma once

#include "app/TFileDialogInfo.h"

#include <QString>

#include <optional>
#include <string>

class QWidget;

class TQtFileDialog {
public:
    // Runs the dialog modally; the chosen path, or nothing when cancelled.
    static std::optional<std::string> Run(QWidget* parent, TFileDialogKind kind, const std::string& preset);
    // "description|pattern|..." as Qt's ";;"-separated name filters.
    static QString QtFilter(const char* filter);
};
