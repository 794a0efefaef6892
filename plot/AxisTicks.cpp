// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/AxisTicks.h"

#include "plot/PlotText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace korvane {

namespace {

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
    for (int decimals = 0; decimals < 12; ++decimals) {
        const long double scaled = step * std::pow(10.0L, decimals);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9L * scaled)
            return decimals;
    }
    return 12;
}

// An offset for the name: integers in full up to 10^17, else "8,23222254·10⁶⁹".
QString OffsetText(long double offset, QChar separator) {
    const long double magnitude = std::fabs(offset);
    if (magnitude < 1e17L && offset == std::round(offset))
        return Fixed(offset, 0, separator);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.19Le", offset);
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    const int exponent = text.mid(e + 1).toInt();
    QString mantissa = text.left(e);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa.endsWith(QLatin1Char('.')))
        mantissa.chop(1);
    mantissa.replace(QLatin1Char('.'), separator);
    if (mantissa.startsWith(QLatin1Char('-')))
        mantissa[0] = kMinus;
    if (exponent >= -4 && exponent < 6) {
        // small offsets read as plain decimals
        const int decimals = std::max(0, static_cast<int>(mantissa.size()) - 2 - exponent);
        QString plain = Fixed(offset, std::min(decimals, 19), separator);
        if (plain.contains(separator)) {
            while (plain.endsWith(QLatin1Char('0')))
                plain.chop(1);
            if (plain.endsWith(separator))
                plain.chop(1);
        }
        return plain;
    }
    return mantissa + QStringLiteral("·10") + Superscript(exponent);
}

// What the ticks of a range are: where they stand, and how their labels read.
struct TickPlan {
    long double step = 1;
    long double first = 0; // the first tick's multiple of the step
    int count = 0;
    // the ticks stand at offset + (first + i)·step, the offset itself a decimal or a tick
    long double offset = 0;
    bool hasOffset = false;
    // the labels are ((first + i)·step) / 10^factor
    int factor = 0;
    int decimals = 0;
    bool binary = false;
};

TickPlan PlanTicks(const QCPRange& range, int wanted, bool integers) {
    TickPlan plan;
    const long double lower = range.lower;
    const long double upper = range.upper;
    const long double span = upper - lower;
    const double magnitude = std::max(std::fabs(range.lower), std::fabs(range.upper));
    const double unit = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) -
                        magnitude;
    const long double raw = span / std::max(2, wanted);
    const long double power = std::pow(10.0L, std::floor(std::log10(raw)));
    const long double mantissa = raw / power;
    plan.step = (mantissa < 1.5L ? 1 : mantissa < 3 ? 2 : mantissa < 7 ? 5 : 10) * power;
    if (integers)
        plan.step = std::max(plan.step, 1.0L);
    if (plan.step < 16.0L * unit) {
        // Decimal steps a few doubles long would stand between the doubles: the ticks take
        // the doubles themselves, a power of two of them apart.
        plan.binary = true;
        plan.step = unit * std::exp2(std::max(0.0L, std::ceil(std::log2(raw / unit))));
    }
    // an offset where the ticks' numbers would need more than about five digits
    plan.hasOffset = magnitude / plan.step >= 1e5L && span < magnitude;
    if (plan.hasOffset) {
        if (plan.binary) {
            plan.offset = std::ceil(lower / plan.step) * plan.step;
        } else {
            const long double decade = std::pow(10.0L, std::ceil(std::log10(span)));
            plan.offset = std::floor(lower / decade) * decade;
        }
    }
    plan.first = std::ceil((lower - plan.offset) / plan.step);
    const long double last = std::floor((upper - plan.offset) / plan.step);
    plan.count = static_cast<int>(std::clamp(last - plan.first + 1, 0.0L, 1000.0L));
    long double largest = 0;
    for (const long double multiple : {plan.first, plan.first + plan.count - 1})
        largest = std::max(largest, std::fabs(multiple * plan.step));
    if (largest >= 1e5L || (largest > 0 && largest < 1e-3L))
        plan.factor = static_cast<int>(std::floor(std::log10(largest)));
    const long double scaled = plan.step / std::pow(10.0L, plan.factor);
    plan.decimals = plan.binary ? DecimalsOf(scaled)
                                : std::max(0, -static_cast<int>(std::floor(
                                                  std::log10(scaled) + 1e-9L)));
    return plan;
}

} // namespace

ReadableTicker::ReadableTicker(QCPAxis* axis, bool integers) : axis_(axis), integers_(integers) {}

void ReadableTicker::SetName(const QString& name) {
    name_ = name;
    axis_->setLabel(name);
}

void ReadableTicker::generate(const QCPRange& range, const QLocale& locale, QChar, int,
                              QVector<double>& ticks, QVector<double>* subTicks,
                              QVector<QString>* tickLabels) {
    ticks.clear();
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        tickLabels->clear();
    if (!(range.upper > range.lower) || !std::isfinite(range.size()))
        return;
    const TickPlan plan = PlanTicks(range, tickCount(), integers_);
    const QChar separator = SeparatorOf(locale);
    const long double scale = std::pow(10.0L, plan.factor);
    for (int i = 0; i < plan.count; ++i) {
        const long double multiple = plan.first + i;
        ticks.push_back(static_cast<double>(plan.offset + multiple * plan.step));
        if (tickLabels) {
            // as numbers are commonly written: 0,5 1 1,5, not 1,0
            QString label = Fixed(multiple * plan.step / scale, plan.decimals, separator);
            if (label.contains(separator)) {
                while (label.endsWith(QLatin1Char('0')))
                    label.chop(1);
                if (label.endsWith(separator))
                    label.chop(1);
            }
            tickLabels->push_back(label);
        }
    }
    if (subTicks && !plan.binary) {
        const long double leading = plan.step / std::pow(10.0L, std::floor(std::log10(plan.step)));
        const int parts = std::lround(leading) == 2 ? 4 : 5;
        for (int i = -1; i < plan.count; ++i)
            for (int part = 1; part < parts; ++part) {
                const double sub = static_cast<double>(plan.offset + (plan.first + i) * plan.step +
                                                       part * plan.step / parts);
                if (sub >= range.lower && sub <= range.upper)
                    subTicks->push_back(sub);
            }
    }
    QString name = name_;
    if (plan.hasOffset && plan.offset != 0)
        name += (plan.offset < 0 ? QStringLiteral(" + ") : QStringLiteral(" − ")) +
                OffsetText(std::fabs(plan.offset), separator);
    if (plan.factor != 0)
        name += QStringLiteral(", ×10") + Superscript(plan.factor);
    if (!name_.isEmpty() && axis_->label() != name)
        axis_->setLabel(name);
}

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

void UseReadableTicks(QCPAxis& axis, const QString& name, bool integers) {
    auto ticker = QSharedPointer<ReadableTicker>::create(&axis, integers);
    axis.setTicker(ticker);
    ticker->SetName(name);
}

void NameAxis(QCPAxis& axis, const QString& name) {
    if (auto* readable = dynamic_cast<ReadableTicker*>(axis.ticker().data()))
        readable->SetName(name);
    else
        axis.setLabel(name);
}

} // namespace korvane
