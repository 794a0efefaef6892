// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for a window's layout to settle before it is measured, in the tests of the study
// window.
#pragma once

#include <QCoreApplication>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QWidget>
#include <QtTest>

namespace korvane {

// Where every widget of the window stands, and the least size that each is given.
inline QList<QRect> Geometries(const QWidget& window) {
    QList<QRect> geometries{window.geometry(), QRect(QPoint(), window.minimumSize())};
    for (const QWidget* child : window.findChildren<QWidget*>())
        geometries << child->geometry() << QRect(QPoint(), child->minimumSize());
    return geometries;
}

// Lets the window's layout settle: a resize of the legend sets its least height for the lines
// wrapped at its width, which asks for the layout anew, which may resize the legend again. Each
// round processes the window's events and the layout requests posted, and redoes every layout
// that is out of date; the layout has settled when a round finds nothing to redo and moves
// nothing, however many rounds a loaded machine takes to get there. A waiting loop that stops at
// the first moment when a condition holds may instead stop halfway, at a moment that depends on
// the machine's speed.
inline void Settle(QWidget& window) {
    const auto round = [&window] {
        const QList<QRect> before = Geometries(window);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QList<QWidget*> widgets = window.findChildren<QWidget*>();
        widgets << &window;
        bool redone = false;
        for (QWidget* widget : widgets)
            if (widget->layout() && widget->layout()->activate())
                redone = true;
        return !redone && Geometries(window) == before;
    };
    QVERIFY2(QTest::qWaitFor(round, 60000), "the layout never settled");
}

} // namespace korvane
