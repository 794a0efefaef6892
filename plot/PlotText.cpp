// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotText.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace korvane {

namespace {

// Writes doubles as the text of labels and tables. ValueText rounds through snprintf, picks the
// plain or the power-of-ten form by the exponent, then trims zeros and swaps in the separator and
// the minus sign; TableText hands it values too large or not finite, and DistinctDigits calls it
// with growing precision. No state is kept between calls.
constexpr QChar kMinus(0x2212);

// Trailing zeros after the separator dropped, and the separator with them.
QString WithoutTrailingZeros(QString text, QChar separator) {
    // Without a separator the zeros are part of the whole number: 1200 must not become 12.
    if (!text.contains(separator))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(separator))
        text.chop(1);
    return text;
}

QString Signed(QString text) {
    if (text.startsWith(QLatin1Char('-')))
        text[0] = kMinus;
    return text;
}

} // namespace

QString Superscript(int power) {
    static const char16_t digits[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    QString text;
    const QString plain = QString::number(std::abs(power));
    if (power < 0)
        text += QChar(0x207B);
    for (const QChar digit : plain)
        text += QChar(digits[digit.digitValue()]);
    return text;
}

QString ValueText(double value, int digits, QChar separator) {
    if (!std::isfinite(value))
        return QStringLiteral("—");
    // Apart from the rest so that negative zero gets no minus sign.
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    const char* e = std::strchr(buffer, 'e');
    // Read from the rounded text, so 999999.7 at 6 digits has exponent 6 and reads 1·10⁶.
    const int exponent = std::atoi(e + 1);
    QString text;
    if (exponent < -4 || exponent >= 6) {
        QString mantissa = QString::fromLatin1(buffer, static_cast<int>(e - buffer));
        mantissa.replace(QLatin1Char('.'), separator);
        text = WithoutTrailingZeros(mantissa, separator) + QStringLiteral("·10") +
               Superscript(exponent);
    } else {
        // 1234.5 at 6 digits has exponent 3 and gets 2 decimals. The max matters for 123456 at 3
        // digits, where a precision of −3 would make printf fall back to six decimals.
        std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, digits - 1 - exponent), value);
        text = QString::fromLatin1(buffer).replace(QLatin1Char('.'), separator);
        text = WithoutTrailingZeros(text, separator);
    }
    return Signed(text);
}

QString TableText(double value, QChar separator) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e18)
        return ValueText(value, 6, separator);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return Signed(QString::fromLatin1(buffer).replace(QLatin1Char('.'), separator));
}

int DistinctDigits(const std::vector<double>& values) {
    const std::set<double> different(values.begin(), values.end());
    for (int digits = 6; digits < 17; ++digits) {
        std::set<QString> texts;
        for (const double value : different)
            texts.insert(ValueText(value, digits, QLatin1Char('.')));
        if (texts.size() == different.size())
            return digits;
    }
    // 17 significant digits tell any two doubles apart, so this needs no test.
    return 17;
}

QChar SeparatorOf(const QLocale& locale) {
    return locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
}

} // namespace korvane
