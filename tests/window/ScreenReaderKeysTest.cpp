// SPDX-License-Identifier: GPL-3.0-or-later
// The window's popups answered by keys while Qt's bridge to a screen reader listens: the bridge
// holds every key until the accessibility bus has seen it, and the popup may be gone by then.
// Run by screen-reader.sh on a virtual X server in a session bus of its own; skipped, saying why,
// where the bridge does not come up.

#include "window/UKorvane.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace korvane {

namespace {

// How long the test waits for the X server and the buses: a loaded machine delays their answers,
// and a wait that ends as soon as they come costs nothing on a fast one.
constexpr int kPatience = 60000;

// Once the popup that the finder gives is up, notes what it shows and presses the keys in it;
// with closing, closes it at once, before the screen reader's bus has seen the keys.
class KeyPresser {
public:
    KeyPresser(std::function<QWidget*()> find, QList<int> keys, bool closing)
        : find_(std::move(find)), keys_(std::move(keys)), closing_(closing) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Press(); });
        timer_.start(5);
    }
    bool pressed = false;
    QStringList shown;

private:
    void Press() {
        QWidget* popup = find_();
        if (pressed || !popup || !popup->isVisible())
            return;
        pressed = true;
        if (auto* menu = qobject_cast<QMenu*>(popup))
            for (const QAction* action : menu->actions())
                shown << action->text();
        if (auto* box = qobject_cast<QMessageBox*>(popup))
            shown << box->text();
        for (const int key : keys_)
            QTest::keyClick(popup, static_cast<Qt::Key>(key));
        if (closing_)
            popup->close();
    }
    std::function<QWidget*()> find_;
    QList<int> keys_;
    bool closing_;
    QTimer timer_;
};

} // namespace

// Where the test command has installed what the test needs (KORVANE_SCREEN_READER_REQUIRED), a
// test that cannot run fails: the screen reader's path is then always run, under the sanitizers
// too.
#define SKIP_UNLESS_REQUIRED(reason)                                                               \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("KORVANE_SCREEN_READER_REQUIRED"))                         \
            QSKIP(reason);                                                                         \
        QFAIL(reason);                                                                             \
    } while (false)

class ScreenReaderKeysTest : public QObject {
    Q_OBJECT

private:
    // The keys that the bridge still holds come back once the bus has answered.
    static void LetTheBusAnswer() { QTest::qWait(300); }

    // A screen reader of our own on the accessibility bus: it asks for the windows' events, and
    // Qt's bridge then sends every key there before the window sees it.
    QDBusConnection screenReader_{QString()};

private slots:
    void initTestCase() {
        if (!qEnvironmentVariableIsEmpty("KORVANE_SCREEN_READER_MISSING"))
            SKIP_UNLESS_REQUIRED(qPrintable(QStringLiteral("not installed: ") +
                                            qEnvironmentVariable("KORVANE_SCREEN_READER_MISSING")));
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            SKIP_UNLESS_REQUIRED("Qt's bridge to a screen reader needs the X platform and a "
                                 "session bus: run by screen-reader.sh");
        const QDBusReply<QString> address =
            QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        if (!address.isValid())
            SKIP_UNLESS_REQUIRED(
                "no accessibility bus on the session bus: at-spi2-core is not installed");
        screenReader_ =
            QDBusConnection::connectToBus(address.value(), QStringLiteral("screen reader"));
        QDBusMessage listen = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        listen << QStringLiteral("window:");
        QCOMPARE(screenReader_.call(listen).type(), QDBusMessage::ReplyMessage);
        // a key typed now reaches the field only after the screen reader's bus has seen it, once
        // the bridge has heard from the bus that a screen reader listens
        QLineEdit probe;
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe, kPatience));
        bool held = false;
        for (const QDeadlineTimer patience(kPatience); !held && !patience.hasExpired();) {
            QTest::keyClick(&probe, Qt::Key_A);
            held = probe.text().isEmpty();
            if (!held) {
                probe.clear();
                QTest::qWait(50);
            }
        }
        if (!held)
            SKIP_UNLESS_REQUIRED(
                "Qt's bridge holds no key for the screen reader: QT_LINUX_ACCESSIBILITY_ALWAYS_ON "
                "is not set, or the bridge is not Qt 6.4's");
        QTRY_COMPARE_WITH_TIMEOUT(probe.text(), QStringLiteral("a"), kPatience);
    }

    void cleanupTestCase() {
        if (screenReader_.isConnected())
            QDBusConnection::disconnectFromBus(screenReader_.name());
    }

    void keysInTheTablesMenu_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << false << false;
        QTest::newRow("Down, Up, Escape")
            << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Escape} << false << false;
        QTest::newRow("Down, Return") << QList<int>{Qt::Key_Down, Qt::Key_Return} << false << true;
        QTest::newRow("Escape, the menu gone before the screen reader has seen it")
            << QList<int>{Qt::Key_Escape} << true << false;
    }
    void keysInTheTablesMenu() {
        QFETCH(QList<int>, keys);
        QFETCH(bool, closing);
        QFETCH(bool, opens);
        TMainForm form(',');
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kPatience));
        QTest::mouseClick(form.btnRun, Qt::LeftButton);
        QVERIFY(!form.MainStringGrid->item(1, 1)->text().isEmpty());
        QWidget* grid = form.MainStringGrid->viewport();
        const QPoint cell =
            form.MainStringGrid->visualItemRect(form.MainStringGrid->item(1, 2)).center();
        const KeyPresser presser([] { return QApplication::activePopupWidget(); }, keys, closing);
        // the right button, as a user opens the menu; it returns when the menu has closed
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell, grid->mapToGlobal(cell));
        QApplication::sendEvent(grid, &event);
        QVERIFY(presser.pressed);
        QCOMPARE(presser.shown,
                 (QStringList{QStringLiteral("Ход методов…"), QStringLiteral("О программе…")}));
        QCOMPARE(form.StudyWindowShown() != nullptr, opens);
        LetTheBusAnswer();
        QVERIFY(!QApplication::activePopupWidget());
        form.close();
    }

    void keysInTheMessageBox_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("closing");
        QTest::newRow("Return") << QList<int>{Qt::Key_Return} << false;
        QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << false;
        QTest::newRow("Tab, Escape") << QList<int>{Qt::Key_Tab, Qt::Key_Escape} << false;
        QTest::newRow("Return, the box gone before the screen reader has seen it")
            << QList<int>{Qt::Key_Return} << true;
    }
    void keysInTheMessageBox() {
        QFETCH(QList<int>, keys);
        QFETCH(bool, closing);
        TMainForm form(',');
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kPatience));
        form.edt_a->setText(QStringLiteral("x"));
        const KeyPresser presser([] { return QApplication::activeModalWidget(); }, keys, closing);
        // the run's message box returns when it has closed
        QTest::mouseClick(form.btnRun, Qt::LeftButton);
        QVERIFY(presser.pressed);
        QCOMPARE(presser.shown,
                 QStringList{QStringLiteral("Ошибка! Данные некорректны. Повторите ввод.")});
        LetTheBusAnswer();
        QVERIFY(!QApplication::activeModalWidget());
        form.close();
    }
};

} // namespace korvane

QTEST_MAIN(korvane::ScreenReaderKeysTest)
#include "ScreenReaderKeysTest.moc"
