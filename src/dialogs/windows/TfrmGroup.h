// TfrmGroup: the group-name dialog ("Select name:", one edit, OK and Cancel).
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

class TfrmGroup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGroup(QWidget* parent = nullptr);
    void SetName(const std::string& name);
    [[nodiscard]] std::string Name() const;
    // Caption and name set, shown modally; true and the edited name on OK.
    bool Ask(const std::string& caption, std::string& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* FName;
};
