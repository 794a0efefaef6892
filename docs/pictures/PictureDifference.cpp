// SPDX-License-Identifier: GPL-3.0-or-later
// Compares a picture kept in the sources with the one drawn now, pixel by pixel. Run by
// scripts/doc-pictures.sh --check, which states the tolerance.
//
//   korvane_picture_difference KEPT DRAWN CHANNEL SHARE
//
// A pixel differs where one of its channels (red, green, blue, alpha) differs by more than
// CHANNEL (0 to 255); the pictures agree where they are of one size and at most SHARE (a
// fraction, such as 0.00001) of the pixels differ. Says what it found; exit status 0 where they
// agree, 1 where not, 2 where a picture cannot be read or an argument is wrong.
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

int ChannelDistance(QRgb kept, QRgb drawn) {
    const int channels[] = {qRed(kept) - qRed(drawn), qGreen(kept) - qGreen(drawn),
                            qBlue(kept) - qBlue(drawn), qAlpha(kept) - qAlpha(drawn)};
    int largest = 0;
    for (const int channel : channels)
        largest = std::max(largest, std::abs(channel));
    return largest;
}

bool ReadNumber(const char* text, double& number) {
    try {
        std::size_t used = 0;
        number = std::stod(text, &used);
        return text[used] == '\0';
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    double channel = 0;
    double share = 0;
    if (argc != 5 || !ReadNumber(argv[3], channel) || !ReadNumber(argv[4], share) || channel < 0 ||
        channel > 255 || share < 0 || share > 1) {
        std::fprintf(stderr, "usage: korvane_picture_difference KEPT DRAWN CHANNEL SHARE\n");
        return 2;
    }
    const QString keptName = QString::fromLocal8Bit(argv[1]);
    const QString drawnName = QString::fromLocal8Bit(argv[2]);
    const QImage kept = QImage(keptName).convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = QImage(drawnName).convertToFormat(QImage::Format_ARGB32);
    if (kept.isNull() || drawn.isNull()) {
        std::printf("%s: not a picture that can be read\n",
                    qPrintable(kept.isNull() ? keptName : drawnName));
        return 2;
    }
    if (kept.size() != drawn.size()) {
        std::printf("%s: %dx%d, drawn now %dx%d\n", qPrintable(keptName), kept.width(),
                    kept.height(), drawn.width(), drawn.height());
        return 1;
    }
    long long differing = 0;
    int largest = 0;
    QRect where;
    for (int y = 0; y < kept.height(); ++y) {
        const auto* keptRow = reinterpret_cast<const QRgb*>(kept.constScanLine(y));
        const auto* drawnRow = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < kept.width(); ++x) {
            const int distance = ChannelDistance(keptRow[x], drawnRow[x]);
            largest = std::max(largest, distance);
            if (distance > channel) {
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
        }
    }
    const long long pixels = static_cast<long long>(kept.width()) * kept.height();
    const bool agree = static_cast<double>(differing) <= share * static_cast<double>(pixels);
    if (largest == 0) {
        std::printf("%s: identical\n", qPrintable(keptName));
    } else if (differing == 0) {
        std::printf("%s: no channel differs by more than %d\n", qPrintable(keptName), largest);
    } else {
        std::printf("%s: %lld of %lld pixels differ by more than %g, within x %d to %d, y %d to "
                    "%d; %s\n",
                    qPrintable(keptName), differing, pixels, channel, where.left(), where.right(),
                    where.top(), where.bottom(), agree ? "within the tolerance" : "stale");
    }
    return agree ? 0 : 1;
}
