// SPDX-License-Identifier: GPL-3.0-or-later
// Where the study window opens, on the offscreen platform given a screen of the size that
// KORVANE_SCREEN names (1920x1080 or 1024x768): beside the main window where there is room,
// else fitting the screen; every control and the legend whole on it.

#include "BoxAnswerer.h"
#include "SettledLayout.h"
#include "StudyWait.h"
#include "study/StudyWindow.h"
#include "window/UKorvane.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

namespace korvane {

namespace {

QRect OnScreen(const QWidget& widget) {
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

} // namespace

class StudyPlacementTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;

    StudyWindow& Open(const QString& a, const QString& b) {
        form->edt_a->setText(a);
        form->edt_b->setText(b);
        {
            const BoxAnswerer answerer;
            QTest::mouseClick(form->btnRun, Qt::LeftButton);
        }
        const QTableWidget& grid = *form->MainStringGrid;
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid.visualItemRect(grid.item(0, 2)).center());
        StudyWindow& study = *form->StudyWindowShown();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&study)); }();
        Settle(study);
        return study;
    }
    static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Every control can be seen and reached where it stands, at no less than its least height;
    // no line of the legend is cut.
    static void EverythingShown(StudyWindow& study) {
        Settle(study);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(study.size().expandedTo(study.minimumSize()) == study.size());
        const QRect seen = OnScreen(study) & Screen();
        int controls = 0;
        for (const QWidget* control : study.findChildren<QWidget*>()) {
            const bool interesting = qobject_cast<const QAbstractButton*>(control) ||
                                     qobject_cast<const QLineEdit*>(control) ||
                                     qobject_cast<const QAbstractSlider*>(control) ||
                                     qobject_cast<const QAbstractItemView*>(control) ||
                                     qobject_cast<const QCustomPlot*>(control) ||
                                     qobject_cast<const QComboBox*>(control) ||
                                     qobject_cast<const QLabel*>(control);
            if (!interesting || !control->isVisibleTo(&study) ||
                qobject_cast<const QScrollBar*>(control) ||
                qobject_cast<const QAbstractScrollArea*>(control->parentWidget()) ||
                qobject_cast<const QAbstractScrollArea*>(control->parentWidget()->parentWidget()))
                continue;
            ++controls;
            QVERIFY2(seen.contains(OnScreen(*control)),
                     qPrintable(control->metaObject()->className() + QStringLiteral(" ") +
                                control->accessibleName()));
            QVERIFY2(control->height() >= control->minimumSizeHint().height() ||
                         control->minimumSizeHint().height() <= 0,
                     qPrintable(control->accessibleName()));
        }
        QVERIFY(controls > 20);
        int entries = 0;
        for (const QLabel* entry : study.convergenceLegend->findChildren<QLabel*>()) {
            if (entry->text().isEmpty())
                continue;
            ++entries;
            QVERIFY(entry->wordWrap());
            QVERIFY2(entry->height() >= entry->heightForWidth(entry->width()),
                     qPrintable(entry->text()));
        }
        QVERIFY(entries >= 4);
        QCOMPARE(entries, study.convergencePlot->legend->itemCount());
        // the legend as high as its lines wrapped at its width
        QCOMPARE(
            study.convergenceLegend->minimumHeight(),
            study.convergenceLegend->layout()->heightForWidth(study.convergenceLegend->width()));
        QVERIFY(!OnScreen(*study.convergenceLegend).intersects(OnScreen(*study.convergencePlot)));
    }

private slots:

    void init() {
        form = std::make_unique<TMainForm>(',');
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() { form.reset(); }

    void theScreenIsTheOneNamed() {
        const QString named = qEnvironmentVariable("KORVANE_SCREEN");
        const QSize size = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), named);
    }

    void opensWhereTheScreenHasRoom() {
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        const QRect main = form->frameGeometry();
        const QRect placed = study.frameGeometry();
        QVERIFY(Screen().contains(placed));
        QCOMPARE(form->pos(), QPoint(93, 194));
        if (Screen().width() >= 1920) {
            // to the right of the main window, covering none of it, as high as it may be
            QVERIFY(!placed.intersects(main));
            QVERIFY(placed.left() > main.right());
            QVERIFY(placed.top() <= main.top());
            QCOMPARE(study.size(), QSize(Screen().right() - main.right() - 8 - 4, 1000));
        } else {
            // the whole screen, over part of the main window
            QCOMPARE(placed, Screen());
        }
        EverythingShown(study);
    }

    // A student's variant adds its lines under the row: still every control on the screen.
    void aVariantKeepsEverythingShown() {
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        study.functionEdit->setText(QStringLiteral("(u - 2)^2"));
        study.aEdit->setText(QStringLiteral("-2"));
        study.bEdit->setText(QStringLiteral("20"));
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QCOMPARE(study.RunLines().size(), 3);
        EverythingShown(study);
    }

    // The same at the least size that the window takes as its own.
    void aNarrowWindowWrapsTheLegend() {
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        study.resize(study.minimumSizeHint());
        EverythingShown(study);
    }
};

} // namespace korvane

QTEST_MAIN(korvane::StudyPlacementTest)
#include "StudyPlacementTest.moc"
