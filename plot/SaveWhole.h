// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace korvane {

// Writes the bytes to path whole or not at all: into a new file beside it, renamed over it once
// every byte is on the disk, so that where anything fails (a full disk, a missing folder) a file
// that was there stays as it was and no part of the new one remains. Returns an empty text, or
// the system's reason why not.
QString SaveWhole(const QString& path, const QByteArray& bytes);

} // namespace korvane
