// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the application, its one window, and the message loop until the window closes.
// With --study it also searches at once and opens the study window.

#include "platform/AppIdentity.h"
#include "platform/Exhaustion.h"
#include "regional/RegionalSeparator.h"
#include "window/UKorvane.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QTimer>

namespace {

// The name, version and desktop entry that the desktop knows the program by, and its icon: the
// installed one from the icon theme, or the copy compiled in where none is installed.
void SetApplicationIdentity() {
    QApplication::setApplicationName(QString::fromUtf8(korvane::kAppName));
    QApplication::setApplicationVersion(QString::fromUtf8(korvane::kAppVersion));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(korvane::kAppId));
    QIcon compiledIn;
    QDirIterator icons(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (icons.hasNext()) {
        compiledIn.addFile(icons.next());
    }
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromUtf8(korvane::kAppId), compiledIn));
}

} // namespace

int main(int argc, char** argv) {
    // as korvane-table does: a file or the memory that fails, status 3
    korvane::platform::EndWithMessageWhenExhausted("PrKorvane", 3);
    QApplication application(argc, argv);
    SetApplicationIdentity();
    // Without the catalogue Qt's own texts stay in English; the window works the same.
    korvane::InstallQtTranslations();
    korvane::TMainForm form(korvane::RegionalSeparator());
    korvane::MainForm = &form;
    form.show();
    if (korvane::AsksForStudy(QApplication::arguments()))
        // once the window is up, so that the study window is placed beside it
        QTimer::singleShot(0, &form, [&form] { korvane::OpenStudyAtStart(form); });
    return QApplication::exec();
}
