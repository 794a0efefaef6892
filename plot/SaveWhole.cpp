// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/SaveWhole.h"

#include <QSaveFile>

namespace korvane {

QString SaveWhole(const QString& path, const QByteArray& bytes) {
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
