// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

#include <vector>

namespace korvane {

// The numbers of the pictures: the regional separator, the minus sign "−" and powers of ten
// written with superscripts ("4,5·10⁻⁶"), whatever the locale.

// "⁻¹²"
QString Superscript(int power);

// The value at the significant digits given, trailing zeros dropped; from 10^6 on and below
// 10^-4 in the form "4,5·10⁻⁶".
QString ValueText(double value, int digits, QChar separator);

// The value with two decimals, as the result tables show it ("−14,67").
QString TableText(double value, QChar separator);

// The fewest significant digits, from 6 up to 17, at which different values all read
// differently.
int DistinctDigits(const std::vector<double>& values);

// The decimal separator of the plot's locale.
QChar SeparatorOf(const QLocale& locale);

} // namespace korvane
