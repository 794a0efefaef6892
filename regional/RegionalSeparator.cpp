// SPDX-License-Identifier: GPL-3.0-or-later
#include "regional/RegionalSeparator.h"

#include <QtCore/QLocale>

namespace korvane {

// The whole string is compared, so a mark that merely contains a comma also gives the point.
char DecimalSeparatorOf(const QLocale& locale) {
    return locale.decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

char RegionalSeparator() {
    return DecimalSeparatorOf(QLocale::system());
}

} // namespace korvane
