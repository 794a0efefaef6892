// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/SaveWhole.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvane {

QString SaveWhole(const QString& path, const QByteArray& bytes) {
    // the system's reason where QSaveFile would refuse in words of its own
    const QByteArray name = QFile::encodeName(path);
    if (struct stat status; stat(name.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return QString::fromLocal8Bit(std::strerror(EISDIR));
        if (access(name.constData(), W_OK) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    // Unbuffered, and written until a write fails: a write that stops short (the disk full after
    // some of it) tells no reason, the next one does. A buffered write would stop short only in
    // the flush that commit() makes, which then renames the short file over the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 more = file.write(bytes.constData() + written, bytes.size() - written);
        if (more <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
        written += more;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace korvane
