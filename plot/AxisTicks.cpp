// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/AxisTicks.h"

#include "plot/PlotText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace korvane {

namespace {

// Chooses where the ticks of a plot axis stand and writes their labels, keeping the labels short
// even where the range is tiny beside its distance from zero. ReadableTicker::generate has
// PlanTicks settle the step, offset and power of ten, then forms ticks, labels and subticks from
// that plan and puts the offset and power into the axis name. SetName keeps the bare name, to
// which each run adds these parts afresh, so names should go through NameAxis. PowerTicker labels
// ticks as powers of ten and subdivides the decades between them.
constexpr QChar kMinus(0x2212);

// A value written with the decimals given and the separator, "−" for a minus.
QString Fixed(long double value, int decimals, QChar separator) {
    // a value that rounds to zero has no sign
    if (std::fabs(value) < 0.5L * std::pow(10.0L, -decimals))
        value = 0;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
    QString text = QString::fromLatin1(buffer).replace(QLatin1Char('.'), separator);
    if (text.startsWith(QLatin1Char('-')))
        text[0] = kMinus;
    return text;
}

// The decimals that a step needs for its multiples to read exactly, at most 12.
int DecimalsOf(long double step) {
    // The tolerance is relative, so a tiny step is not taken for a whole zero. A step of 0.25
    // fails as 0.25 and 2.5 and passes as 25, which gives 2 decimals.
    for (int decimals = 0; decimals < 12; ++decimals) {
        const long double scaled = step * std::pow(10.0L, decimals);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9L * scaled)
            return decimals;
    }
    return 12;
}

// An offset for the name: below 10^17 plain and exact ("96184129860761,09375"), else with
// the fewest digits that give its double back ("8,2322225430354156·10⁶⁹").
QString OffsetText(long double offset, QChar separator) {
    const double value = static_cast<double>(offset);
    char buffer[96];
    if (std::fabs(value) < 1e17) {
        // Decimals are added until the text reads back as the same extended value: 0.375 fails as
        // 0, 0.4 and 0.38 and stops at three decimals.
        for (int decimals = 0; decimals <= 24; ++decimals) {
            std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, offset);
            if (std::strtold(buffer, nullptr) == offset)
                break;
        }
        QString text = QString::fromLatin1(buffer).replace(QLatin1Char('.'), separator);
        if (text.startsWith(QLatin1Char('-')))
            text[0] = kMinus;
        return text;
    }
    // Seventeen significant digits identify any double, so the loop ends with a text that reads
    // back exactly.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    const QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString mantissa = text.left(e).replace(QLatin1Char('.'), separator);
    if (mantissa.startsWith(QLatin1Char('-')))
        mantissa[0] = kMinus;
    return mantissa + QStringLiteral("·10") + Superscript(text.mid(e + 1).toInt());
}

// units·10^power written exactly: "31250,42", "1,44276·10²⁰".
QString DecimalText(long double units, int power, QChar separator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0Lf", units);
    QString digits = QString::fromLatin1(buffer);
    // the decimal exponent of the leading digit
    const int leading = static_cast<int>(digits.size()) - 1 + power;
    // For units 3125042 and power -2 the leading exponent is 6 - 2 = 4, so the number is written
    // plainly; for 144276 and 15 it is 20, which takes the power form.
    if (leading >= 17 || leading < -4) {
        QString mantissa = digits.left(1);
        QString rest = digits.mid(1);
        while (rest.endsWith(QLatin1Char('0')))
            rest.chop(1);
        if (!rest.isEmpty())
            mantissa += separator + rest;
        return mantissa + QStringLiteral("·10") + Superscript(leading);
    }
    if (power >= 0)
        return digits + QString(power, QLatin1Char('0'));
    // Zeros are put in front so that a digit stands before the separator: units 5 with power -3
    // becomes "0005", then "0,005".
    if (digits.size() <= -power)
        digits = QString(-power - digits.size() + 1, QLatin1Char('0')) + digits;
    digits.insert(digits.size() + power, separator);
    // The separator is already in place and stops this loop, so zeros of the whole part survive:
    // "100,00" becomes "100," and then "100".
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.endsWith(separator))
        digits.chop(1);
    return digits;
}

// What the ticks of a range are: where they stand, and how their labels read.
struct TickPlan {
    long double step = 1;
    long double first = 0; // the first tick's multiple of the step
    int count = 0;
    // the ticks stand at offset + (first + i)·step, the offset itself a tick, or the decimal
    // units·10^power
    long double offset = 0;
    // Set only for a decimal offset, so that DecimalText can write it from whole units without
    // rounding.
    long double units = 0;
    int power = 0;
    bool hasOffset = false;
    // the labels are ((first + i)·step) / 10^factor
    int factor = 0;
    int decimals = 0;
    bool binary = false;
};

// Needs upper > lower and a finite span, which generate checks first; otherwise the logarithms
// below have no usable value.
TickPlan PlanTicks(const QCPRange& range, int wanted, bool integers) {
    TickPlan plan;
    const long double lower = range.lower;
    const long double upper = range.upper;
    const long double span = upper - lower;
    const double magnitude = std::max(std::fabs(range.lower), std::fabs(range.upper));
    // The gap between neighbouring doubles at the end of the range farther from zero, the finest
    // spacing that ticks there can have.
    const double unit =
        std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    const long double raw = span / std::max(2, wanted);
    const long double power = std::pow(10.0L, std::floor(std::log10(raw)));
    const long double mantissa = raw / power;
    // Rounds the raw step to 1, 2, 5 or 10 times a power of ten: a range of 0 to 0.9 with 5 ticks
    // wanted gives raw 0.18, mantissa 1.8 and step 0.2.
    plan.step = (mantissa < 1.5L ? 1 : mantissa < 3 ? 2 : mantissa < 7 ? 5 : 10) * power;
    if (integers)
        plan.step = std::max(plan.step, 1.0L);
    if (plan.step < 16.0L * unit) {
        // Decimal steps a few doubles long would stand between the doubles: the ticks take
        // the doubles themselves, a power of two of them apart.
        plan.binary = true;
        // Takes the smallest power of two of units not below the raw step, and at least one unit:
        // a raw step of 3 units becomes 4.
        plan.step = unit * std::exp2(std::max(0.0L, std::ceil(std::log2(raw / unit))));
    }
    // an offset where the ticks' numbers would need more than about five digits
    plan.hasOffset = magnitude / plan.step >= 1e5L && span < magnitude;
    if (plan.hasOffset) {
        if (plan.binary) {
            plan.offset = std::ceil(lower / plan.step) * plan.step;
        } else {
            plan.power = static_cast<int>(std::ceil(std::log10(span)));
            const long double decade = std::pow(10.0L, plan.power);
            // Rounding down puts the offset at or below the range. For 1000003 to 1000013 with
            // step 2 the decade is 10 and the offset 1000000, so the ticks from 1000004 to 1000012
            // are labelled 4 to 12.
            plan.units = std::floor(lower / decade);
            plan.offset = plan.units * decade;
        }
    }
    plan.first = std::ceil((lower - plan.offset) / plan.step);
    const long double last = std::floor((upper - plan.offset) / plan.step);
    // Both ends count, hence the 1; a range with no multiple of the step inside gives 0, and the
    // upper bound limits the work of generate.
    plan.count = static_cast<int>(std::clamp(last - plan.first + 1, 0.0L, 1000.0L));
    long double largest = 0;
    // The labels run evenly, so the largest in size is at one of the two ends.
    for (const long double multiple : {plan.first, plan.first + plan.count - 1})
        largest = std::max(largest, std::fabs(multiple * plan.step));
    // Labels up to 250000 get factor 5 and read up to 2.5, with the power moved to the axis name.
    if (largest >= 1e5L || (largest > 0 && largest < 1e-3L))
        plan.factor = static_cast<int>(std::floor(std::log10(largest)));
    const long double scaled = plan.step / std::pow(10.0L, plan.factor);
    // A decimal step has one significant digit, so its exponent gives the decimals. The small
    // addition keeps a logarithm that falls a hair below a whole number, as for 0.01, from costing
    // an extra decimal. Binary steps have more digits and are tested instead.
    plan.decimals = plan.binary
                        ? DecimalsOf(scaled)
                        : std::max(0, -static_cast<int>(std::floor(std::log10(scaled) + 1e-9L)));
    return plan;
}

} // namespace

ReadableTicker::ReadableTicker(QCPAxis* axis, bool integers) : axis_(axis), integers_(integers) {}

void ReadableTicker::SetName(const QString& name) {
    name_ = name;
    axis_->setLabel(name);
}

// Besides filling the lists it may relabel the axis. Either pointer may be null, and the format
// character and precision passed in are ignored.
void ReadableTicker::generate(const QCPRange& range, const QLocale& locale, QChar, int,
                              QVector<double>& ticks, QVector<double>* subTicks,
                              QVector<QString>* tickLabels) {
    ticks.clear();
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        tickLabels->clear();
    // Written as a negation so that a NaN bound is turned away too; the lists stay empty and the
    // axis label is left alone.
    if (!(range.upper > range.lower) || !std::isfinite(range.size()))
        return;
    const TickPlan plan = PlanTicks(range, tickCount(), integers_);
    const QChar separator = SeparatorOf(locale);
    const long double scale = std::pow(10.0L, plan.factor);
    for (int i = 0; i < plan.count; ++i) {
        const long double multiple = plan.first + i;
        // Each tick is worked out from its own multiple and rounded to a double once, so no error
        // builds up along the axis.
        ticks.push_back(static_cast<double>(plan.offset + multiple * plan.step));
        if (tickLabels) {
            // whole numbers as whole numbers (0,5 1 1,5); the others keep their decimals alike
            QString label = Fixed(multiple * plan.step / scale, plan.decimals, separator);
            const qsizetype point = label.indexOf(separator);
            if (point >= 0 &&
                label.mid(point + 1).count(QLatin1Char('0')) == label.size() - point - 1)
                label.truncate(point);
            tickLabels->push_back(label);
        }
    }
    if (subTicks && !plan.binary) {
        const long double leading = plan.step / std::pow(10.0L, std::floor(std::log10(plan.step)));
        // Steps starting with 2 split into 4 parts and the others into 5, so subticks fall on
        // round values: 0.5 apart for step 2, 1 apart for step 5.
        const int parts = std::lround(leading) == 2 ? 4 : 5;
        // Starts one step before the first tick to cover the partial interval at the lower end;
        // the range test drops what falls outside.
        for (int i = -1; i < plan.count; ++i)
            for (int part = 1; part < parts; ++part) {
                const double sub = static_cast<double>(plan.offset + (plan.first + i) * plan.step +
                                                       part * plan.step / parts);
                if (sub >= range.lower && sub <= range.upper)
                    subTicks->push_back(sub);
            }
    }
    QString name = name_;
    // The labels show the value less the offset, so the name carries the opposite sign: a negative
    // offset appears as an addition.
    if (plan.hasOffset && plan.offset != 0)
        name += (plan.offset < 0 ? QStringLiteral(" + ") : QStringLiteral(" − ")) +
                (plan.binary ? OffsetText(std::fabs(plan.offset), separator)
                             : DecimalText(std::fabs(plan.units), plan.power, separator));
    if (plan.factor != 0)
        name += QStringLiteral(", ×10") + Superscript(plan.factor);
    // An axis with an empty name gets no suffix, and an unchanged label is not set again.
    if (!name_.isEmpty() && axis_->label() != name)
        axis_->setLabel(name);
}

// Zero, negative and NaN ticks all read "0", which keeps them from the logarithm. A tick of 1000
// is a whole power and reads 10³; 250 splits into mantissa 2.5 and exponent 2.
QString PowerTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
    if (!(tick > 0))
        return QStringLiteral("0");
    const double power = std::log10(tick);
    const double whole = std::round(power);
    if (std::fabs(power - whole) < 1e-9)
        return QStringLiteral("10") + Superscript(static_cast<int>(whole));
    const int exponent = static_cast<int>(std::floor(power));
    const double mantissa = tick / std::pow(10.0, exponent);
    QString text = ValueText(mantissa, 3, SeparatorOf(locale));
    return exponent == 0 ? text : text + QStringLiteral("·10") + Superscript(exponent);
}

// Ticks one decade apart get the multiples 2 to 9 of the lower one. Ticks further apart get the
// powers of ten between them: 1 and 1000 give 10 and 100. Closer ticks, or a lower tick that is
// not positive, give none.
QVector<double> PowerTicker::createSubTickVector(int, const QVector<double>& ticks) {
    QVector<double> subTicks;
    for (qsizetype i = 0; i + 1 < ticks.size(); ++i) {
        const double low = ticks[i];
        const double high = ticks[i + 1];
        if (!(low > 0) || !(high > low))
            continue;
        const double decades = std::log10(high / low);
        if (std::fabs(decades - 1) < 1e-9) {
            for (int times = 2; times <= 9; ++times)
                subTicks.push_back(low * times);
        } else if (decades > 1) {
            for (int power = 1; power < static_cast<int>(std::lround(decades)); ++power)
                subTicks.push_back(low * std::pow(10.0, power));
        }
    }
    return subTicks;
}

// The axis shares ownership of the ticker, which in turn is given the axis to write its name on.
void UseReadableTicks(QCPAxis& axis, const QString& name, bool integers) {
    auto ticker = QSharedPointer<ReadableTicker>::create(&axis, integers);
    axis.setTicker(ticker);
    ticker->SetName(name);
}

void NameAxis(QCPAxis& axis, const QString& name) {
    // A label set directly on such an axis would be overwritten from the ticker's stored name at
    // its next run.
    if (auto* readable = dynamic_cast<ReadableTicker*>(axis.ticker().data()))
        readable->SetName(name);
    else
        axis.setLabel(name);
}

} // namespace korvane
