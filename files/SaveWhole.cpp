// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/SaveWhole.h"

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

namespace korvane {

namespace {

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder and the last name of a path, as open() takes them apart.
std::pair<QByteArray, QByteArray> Split(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// The name the links end at, whether or not a file is there yet; nothing where they loop or
// cannot be read.
std::optional<QByteArray> LinkEnd(QByteArray path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status;
        if (lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.constData(), target.data(), target.size());
        if (length < 0 || length >= target.size())
            return std::nullopt;
        target.truncate(length);
        path = target.startsWith('/') ? target : Split(path).first + '/' + target;
    }
    return std::nullopt;
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The folder as open() finds it: its real path, or, past the first folder that is not there,
// the names that follow cleaned as the folders they would be; nothing where links to folders
// that are not there lead to each other.
std::optional<QByteArray> RealFolder(const QByteArray& folder, int depth = 0) {
    if (const std::unique_ptr<char, decltype(&std::free)> real(
            realpath(folder.constData(), nullptr), &std::free);
        real)
        return QByteArray(real.get());
    const std::optional<QByteArray> end = LinkEnd(folder);
    if (!end || depth > 256)
        return std::nullopt;
    const auto [above, name] = Split(*end);
    if (above == *end)
        return std::nullopt;
    std::optional<QByteArray> place = RealFolder(above, depth + 1);
    if (!place || name.isEmpty() || name == ".")
        return place;
    if (name == "..") {
        const qsizetype slash = place->lastIndexOf('/');
        return slash <= 0 ? QByteArrayLiteral("/") : place->left(slash);
    }
    return Joined(*place, name);
}

// Where a name is written, after the links: the real folder of the name they end at, and that
// name in it; nothing where the links loop or the name is that of a folder.
std::optional<QByteArray> WrittenPlace(const QByteArray& path) {
    const std::optional<QByteArray> end = LinkEnd(path);
    if (!end)
        return std::nullopt;
    const auto [folder, name] = Split(*end);
    if (name.isEmpty() || name == "." || name == "..")
        return std::nullopt;
    const std::optional<QByteArray> real = RealFolder(folder);
    return real ? std::optional(Joined(*real, name)) : std::nullopt;
}

// SIGPIPE held back for this thread while a pipe is written, so that a reader who leaves makes
// the write fail with EPIPE instead of ending the program; a SIGPIPE of this write is taken
// away before the mask is put back.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~PipeSignalHeld() {
        if (broken_ && !wasPending_) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
    void Broken() { broken_ = true; }

private:
    sigset_t pipe_;
    sigset_t old_;
    bool wasPending_ = false;
    bool broken_ = false;
};

// A FIFO or a character device, written as it stands: there is no file to replace.
QString WriteAsItIs(const QByteArray& name, const QByteArray& bytes, PipeReader reader) {
    // with O_NONBLOCK a FIFO opens only where a reader has it open
    const int flags =
        O_WRONLY | O_NOCTTY | O_CLOEXEC | (reader == PipeReader::Present ? O_NONBLOCK : 0);
    int descriptor;
    do
        descriptor = open(name.constData(), flags);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return errno == ENXIO ? QStringLiteral("у канала нет читателя") : Reason(errno);
    // a reader is there and reads: the bytes go at its pace
    if (reader == PipeReader::Present)
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    int error = 0;
    {
        PipeSignalHeld held;
        for (qsizetype written = 0; written < bytes.size();) {
            const ssize_t more = write(descriptor, bytes.constData() + written,
                                       static_cast<std::size_t>(bytes.size() - written));
            if (more < 0 && errno == EINTR)
                continue;
            if (more <= 0) {
                error = more < 0 ? errno : EIO;
                break;
            }
            written += more;
        }
        if (error == EPIPE)
            held.Broken();
    }
    if (close(descriptor) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == EPIPE)
        return QStringLiteral("читатель канала ушёл, не дочитав");
    return error == 0 ? QString() : Reason(error);
}

// Unbuffered, and written until a write fails: a write that stops short (the disk full after
// some of it) tells no reason, the next one does. A buffered write would stop short only in
// the flush that commit() makes, which then renames the short file over the old one.
QString ReplaceWhole(const QString& path, const QByteArray& bytes) {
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

} // namespace

QString SaveWhole(const QString& path, const QByteArray& bytes, PipeReader reader) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (stat(name.constData(), &status) == 0) {
        if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))
            return WriteAsItIs(name, bytes, reader);
        if (!S_ISREG(status.st_mode))
            return QStringLiteral("не обычный файл");
        // the system's reason where QSaveFile would refuse in words of its own
        if (access(name.constData(), W_OK) != 0)
            return Reason(errno);
    }
    // the file itself replaced, in its own folder, and the links to it kept; where the folder
    // is not there, the name as given fails with the system's reason
    const std::optional<QByteArray> end = LinkEnd(name);
    const bool folderThere = end && access(Split(*end).first.constData(), F_OK) == 0;
    const std::optional<QByteArray> place =
        folderThere ? WrittenPlace(name) : std::optional<QByteArray>();
    const QString written = place ? QFile::decodeName(*place) : path;
    if (place && QFile::encodeName(written) != *place)
        return Reason(EILSEQ);
    return ReplaceWhole(written, bytes);
}

bool SameFile(const QByteArray& first, const QByteArray& second) {
    struct stat one;
    struct stat other;
    const bool oneThere = stat(first.constData(), &one) == 0;
    const bool otherThere = stat(second.constData(), &other) == 0;
    if (oneThere || otherThere)
        return oneThere && otherThere && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    const std::optional<QByteArray> onePlace = WrittenPlace(first);
    const std::optional<QByteArray> otherPlace = WrittenPlace(second);
    return onePlace && otherPlace ? *onePlace == *otherPlace : first == second;
}

} // namespace korvane
