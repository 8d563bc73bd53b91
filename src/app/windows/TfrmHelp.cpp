// TfrmHelp: a text browser over the help pages; links between topics stay inside, others go to the desktop.
#include "TfrmHelp.h"

#include "app/THelpPages.h"

#include <QDesktopServices>
#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent) {
    setObjectName("frmHelp");
    setWindowTitle("Qubrix Help");
    setModal(false);
    resize(640, 520);
    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName("HelpBrowser");
    // With its own navigation off, the browser just emits anchorClicked, so LinkClicked decides
    // where a click leads.
    FBrowser->setOpenLinks(false);
    connect(FBrowser, &QTextBrowser::anchorClicked, this, &TfrmHelp::LinkClicked);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
}

void TfrmHelp::ShowTopic(const QString& topic) {
    // Stays empty for other topics and when the licence file cannot be opened; Page is called
    // either way.
    std::string licence;
    if (topic == THelpPages::License) {
        QFile file(THelpPages::SystemLicenceFile);
        if (file.open(QIODevice::ReadOnly)) licence = file.readAll().toStdString();
    }
    FTopic = topic;
    FBrowser->setHtml(QString::fromStdString(THelpPages::Page(topic.toStdString(), licence)));
    setWindowTitle(topic == THelpPages::License             ? "Qubrix Help - License"
                   : topic == THelpPages::KeyboardShortcuts ? "Qubrix Help - Keyboard Shortcuts"
                                                            : "Qubrix Help");
    // The modeless window may already be open behind others, where show() alone changes nothing,
    // so it is also raised and activated.
    show();
    raise();
    activateWindow();
}

void TfrmHelp::LinkClicked(const QUrl& url) {
    // "#KeyboardShortcuts" has no scheme and the fragment "KeyboardShortcuts", which becomes the
    // topic; a full web address with a fragment has a scheme and fails the test.
    if (url.scheme().isEmpty() && !url.fragment().isEmpty())
        ShowTopic(url.fragment());
    else
        QDesktopServices::openUrl(url);
}
