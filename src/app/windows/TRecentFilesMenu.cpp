// TRecentFilesMenu: building and running the recent files' entries of the File menu.
#include "TRecentFilesMenu.h"

#include "app/TRecentFiles.h"

#include <QAction>
#include <QMenu>

static_assert(TRecentFiles::Capacity == 8, "one entry per recent file");

TRecentFilesMenu::TRecentFilesMenu(QMenu& menu, QAction& before, const TRecentFiles& recent,
                                   std::function<void(const std::string&)> open)
    : FRecent(recent), FOpen(std::move(open)) {
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        auto* a = new QAction(&menu);
        a->setObjectName(QString("RecentFile%1").arg(i + 1));
        QObject::connect(a, &QAction::triggered, &menu, [this, i] {
            // The path is taken before the command, which may change the list.
            if (i < FRecent.Paths().size()) FOpen(std::string(FRecent.Paths()[i]));
        });
        menu.insertAction(&before, a);
        FEntries[i] = a;
    }
    FDivider = menu.insertSeparator(&before);
    Rebuild();
}

void TRecentFilesMenu::Rebuild() {
    const auto& paths = FRecent.Paths();
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        QAction* a = FEntries[i];
        const bool used = i < paths.size();
        a->setVisible(used);
        if (!used) continue;
        QString path = QString::fromLocal8Bit(paths[i].c_str());
        a->setToolTip(path);
        a->setStatusTip(path);
        // "&1".."&8": the digit is the access key; an "&" of the path is shown as it is.
        a->setText(QString("&%1 %2").arg(i + 1).arg(path.replace('&', "&&")));
    }
    FDivider->setVisible(!paths.empty());
}
