// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLocale;

namespace korvane {

// The decimal separator of the regional settings, from Qt's locale data: the comma where the
// locale writes a decimal comma, the point for every other decimal mark. Only Qt Core is
// needed, so that the companion's table loads no more than that.

char DecimalSeparatorOf(const QLocale& locale);

// The separator of the locale that LC_ALL, LC_NUMERIC or LANG names, the first of them set.
char RegionalSeparator();

} // namespace korvane
