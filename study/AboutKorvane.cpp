// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/AboutKorvane.h"

#include "platform/AppIdentity.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>
#include <QtGlobal>

namespace korvane {

namespace {

// Builds the "О программе" box and opens the user guide. The opener kept here is a single one for
// the whole process: SetUrlOpener replaces it and OpenGuide calls it, so a replacement stays until
// the next one. OpenGuide takes the candidates of GuidePlaces, lets GuideUrl choose, and shows a
// warning box if no file is found or the opener returns false.
UrlOpener& Opener() {
    static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

QString AboutText() {
    const QString home = QString::fromUtf8(kHomePage);
    // The four values go in by one call of arg, so a percent sign inside one of them is not taken
    // for a placeholder.
    return QStringLiteral("<p><b>%1 %2</b></p>"
                          "<p>Одномерная минимизация: метод деления отрезка пополам, золотого "
                          "сечения, парабол и Ньютона.</p>"
                          "<p>Лицензия: GPL-3.0-or-later (GNU GPL версии 3 или более поздней). "
                          "Программа поставляется без каких-либо гарантий.</p>"
                          "<p>Домашняя страница: <a href=\"%3\">%3</a></p>"
                          "<p>Qt %4</p>")
        .arg(QString::fromUtf8(kAppName), QString::fromUtf8(kAppVersion), home,
             QString::fromLatin1(qVersion()));
}

QMessageBox* ShowAbout(QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("О программе"), AboutText(),
                                QMessageBox::Ok, parent);
    // The box deletes itself, so the returned pointer is good only until it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::RichText);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->setIconPixmap(parent ? parent->windowIcon().pixmap(64, 64) : QPixmap());
    // Returns at once without waiting for the user.
    box->open();
    return box;
}

QStringList GuidePlaces() {
    return {QStringLiteral(KORVANE_INSTALLED_GUIDE),
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                            QStringLiteral(KORVANE_SOURCE_GUIDE))};
}

QUrl GuideUrl(const QStringList& places) {
    // The order of the list is the preference; a folder of that name does not count.
    for (const QString& place : places)
        if (QFileInfo(place).isFile())
            return QUrl::fromLocalFile(place);
    return {};
}

void SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

void OpenGuide(QWidget* parent) {
    const QUrl guide = GuideUrl(GuidePlaces());
    // The opener is not called with an empty URL.
    if (!guide.isEmpty() && Opener()(guide))
        return;
    // An empty URL means that no guide was found; otherwise the text names the file that failed to
    // open.
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Руководство"),
        guide.isEmpty()
            ? QStringLiteral("Руководство пользователя не установлено.")
            : QStringLiteral("Не удалось открыть руководство: %1").arg(guide.toLocalFile()),
        QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace korvane
