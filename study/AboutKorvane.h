// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "О программе" and the user guide, for both windows: the box with the program's version, licence,
// home page and Qt version, and F1, which opens the guide through an opener that the tests replace.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QMessageBox;
class QWidget;

namespace korvane {

// The box's text, rich text with the home page as a link.
QString AboutText();

// Opens "О программе" over the window, window-modal and gone when closed; returns the box.
QMessageBox* ShowAbout(QWidget* parent);

// Where the guide is looked for: the installed one first, then the source tree's, named from
// the folder of the running program as from the build's.
QStringList GuidePlaces();

// The first of the places whose file exists, as a URL; empty where none does.
QUrl GuideUrl(const QStringList& places);

// What opens a URL: QDesktopServices::openUrl unless replaced. Returns false where it failed.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);

// F1: opens the guide of GuidePlaces(), or says over the window that it is not installed.
void OpenGuide(QWidget* parent);

} // namespace korvane
