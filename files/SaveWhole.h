// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace korvane {

// What a write onto a FIFO does while nobody reads it: waits for a reader, as a shell
// redirection does, or fails at once, where the caller must not be held up.
enum class PipeReader { Awaited, Present };

// Writes the bytes to path, after the links that name it. A regular file (or none) is written
// whole or not at all: into a new file beside the file itself, renamed over it once every byte
// is on the disk, so that where anything fails (a full disk, a missing folder) a file that was
// there stays as it was, no part of the new one remains, and a link to it stays a link. A FIFO
// or a character device is written as it is; anything else is refused. Returns an empty text,
// or the reason why not.
QString SaveWhole(const QString& path, const QByteArray& bytes,
                  PipeReader reader = PipeReader::Present);

// Whether writing the two names would write one file: the same file where it exists (its
// device and inode), else the same name in the same real folder, after the links.
bool SameFile(const QByteArray& first, const QByteArray& second);

} // namespace korvane
