// TfrmHelp: the help window, showing the program's built-in help topics.
#pragma once

#include <QDialog>

class QTextBrowser;

class TfrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* parent = nullptr);

    // Shows the window at a topic ("KeyboardShortcuts", "GNUGPL"; anything else gives the contents).
    void ShowTopic(const QString& topic);
    [[nodiscard]] QString Topic() const { return FTopic; }
    [[nodiscard]] QTextBrowser* Browser() const { return FBrowser; }

private:
    void LinkClicked(const QUrl& url);

    QTextBrowser* FBrowser = nullptr;
    QString FTopic;
};
