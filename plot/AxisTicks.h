// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <qcustomplot.h>

namespace korvane {

// Tick labels that stay short at every scale. Where the numbers of the ticks would need many
// digits, the axis's name takes an offset ("u − 144276194791376") or a common factor
// ("J(u), ×10³⁰"), and the ticks show what is left; where the doubles themselves are too sparse
// for decimal steps, the ticks stand on them, a power of two apart.
class ReadableTicker : public QCPAxisTicker {
public:
    // integers: for counts, no step below 1
    ReadableTicker(QCPAxis* axis, bool integers);

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks,
                  QVector<QString>* tickLabels) override;

    // The axis's name without the offset or factor, which the ticks add.
    void SetName(const QString& name);

private:
    QCPAxis* axis_;
    bool integers_;
    QString name_;
};

// A logarithmic axis labelled 10⁻³, 10⁰, 10²; between powers of ten "2·10⁻³". Its small ticks
// stand at 2, 3, … 9 times a power where the ticks are a decade apart, else at the powers
// between them.
class PowerTicker : public QCPAxisTickerLog {
protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
    QVector<double> createSubTickVector(int subTickCount, const QVector<double>& ticks) override;
};

// A readable ticker on the axis, with its name.
void UseReadableTicks(QCPAxis& axis, const QString& name, bool integers = false);

// The axis's name as the ticks leave it: the name given, or the name with its offset or factor.
void NameAxis(QCPAxis& axis, const QString& name);

} // namespace korvane
