// TfrmChannelList: the modal list of a group's member channels opened from the trigger dialog.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

class TfrmChannelList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChannelList(QWidget* parent = nullptr);
    void Fill(const std::string& caption, const std::vector<std::string>& lines);
    [[nodiscard]] QListWidget* List() const { return FList; }

private:
    QListWidget* FList;
};
