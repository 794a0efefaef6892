// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the application, its one window, and the message loop until the window closes.

#include "window/RegionalSeparator.h"
#include "window/UKorvane.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Without the catalogue Qt's own texts stay in English; the window works the same.
    korvane::InstallQtTranslations();
    korvane::TMainForm form(korvane::RegionalSeparator());
    korvane::MainForm = &form;
    form.show();
    return QApplication::exec();
}
