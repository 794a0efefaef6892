// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the application, its one window, and the message loop until the window closes.
// With --study it also searches at once and opens the study window; --help and --version print
// and end before any window, so that they need no display.

#include "platform/AppIdentity.h"
#include "platform/Exhaustion.h"
#include "regional/RegionalSeparator.h"
#include "window/UKorvane.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

std::string HelpText() {
    return std::string("usage: PrKorvane [--study]\n"
                       "   or: PrKorvane --help | --version\n"
                       "The window of Korvane: the minimum of J(u) = u^5 - (2/3)u^3 - 3u + 6 on a\n"
                       "segment, by halving, the golden section, parabolas and Newton's method.\n"
                       "\n"
                       "  --study       search at once on the initial texts and open the study\n"
                       "                window \"Ход методов\" beside the main window\n"
                       "  --help        print this help and exit\n"
                       "  --version     print the version and exit\n"
                       "Every other argument is ignored; Qt takes its own (such as -platform).\n"
                       "In the windows, F1 opens the user guide; \"О программе…\" is in the menu\n"
                       "of the main window's table and of the study window.\n"
                       "\n"
                       "Exit status:\n"
                       "  0  the window closed, or the help or the version printed\n"
                       "  3  the standard output could not be written, or the memory ran out\n"
                       "\n"
                       "Report bugs to: ") +
           korvane::kBugAddress + "\n" + korvane::kAppName + " home page: <" + korvane::kHomePage +
           ">\n";
}

std::string VersionText() {
    return std::string("PrKorvane (") + korvane::kAppName + ") " + korvane::kAppVersion +
           "\n"
           "Copyright (C) 2026 The Korvane developers\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The text that --help or --version asks for, the first of them among the arguments; empty
// where neither is there.
std::string AskedText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return HelpText();
        if (std::strcmp(argv[i], "--version") == 0)
            return VersionText();
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // as korvane-table does: a file or the memory that fails, status 3
    korvane::platform::EndWithMessageWhenExhausted("PrKorvane", 3);
    if (const std::string asked = AskedText(argc, argv); !asked.empty()) {
        const bool written = std::fwrite(asked.data(), 1, asked.size(), stdout) == asked.size();
        if (std::fflush(stdout) == 0 && written)
            return 0;
        std::fprintf(stderr, "PrKorvane: write error: %s\n", std::strerror(errno));
        return 3;
    }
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
