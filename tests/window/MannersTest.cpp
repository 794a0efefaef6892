// SPDX-License-Identifier: GPL-3.0-or-later
// The manners of a desktop program, in both windows: --help and --version print and end without a
// display, "О программе…" shows the version and the licence, F1 opens the user guide through the
// opener that the test puts in place of the desktop's.

#include "study/AboutKorvane.h"
#include "study/StudyWindow.h"
#include "window/UKorvane.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace korvane {

namespace {

// Chooses the action of that text in the popup menu that opens next, noting the menu's actions.
class MenuChooser {
public:
    // The timer asks every 5 ms until the menu is up, so the chooser also works when the menu runs
    // an event loop of its own inside the call that opens it. The lambda holds this object's
    // address; the connection ends with timer_, a member.
    explicit MenuChooser(QString action) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }
    // Empty until Answer finds a visible menu, so a test can wait on this list with QTRY_COMPARE.
    QStringList actions;

private:
    // Reads the texts first, then closes the menu, then triggers the action. The timer runs on
    // afterwards and a later popup would append its texts here too, so use one chooser per menu.
    void Answer() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            actions << action->text();
            if (action->text() == action_)
                chosen = action;
        }
        // Closed before the trigger so that the action, which may open a box, does not run under a
        // popup that holds the mouse and keyboard.
        menu->close();
        if (chosen)
            chosen->trigger();
    }
    QString action_;
    QTimer timer_;
};

// What one run of the program left behind. A status of -1 is no exit code of the program: it
// stands for a run without a normal end.
struct Printed {
    int status = -1;
    QString out;
    QString err;
};

// PrKorvane run with the arguments where no display is known: no X, no Wayland, no platform.
Printed RunProgram(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit the platform this test itself runs on. Only the copy of
    // the environment is changed, so the test's own windows are unaffected.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVANE_PROGRAM), arguments);
    if (!process.waitForFinished(60000))
        process.kill();
    Printed printed;
    // An exit code means something only after a normal exit, so a crash becomes -1 and cannot pass
    // for success.
    printed.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    printed.out = QString::fromUtf8(process.readAllStandardOutput());
    printed.err = QString::fromUtf8(process.readAllStandardError());
    return printed;
}

// The version that --version prints: three numbers joined by points.
QString PrintedVersion() {
    // Starts the program anew at each call and reads its first line. "PrKorvane (Korvane) 1.2.3"
    // gives "1.2.3"; with "1.2" or any text after the number the anchored pattern fails and the
    // result is empty, which callers must check.
    const QStringList lines = RunProgram({QStringLiteral("--version")}).out.split(u'\n');
    const QRegularExpression first(
        QStringLiteral("^PrKorvane \\(Korvane\\) (\\d+\\.\\d+\\.\\d+)$"));
    const QRegularExpressionMatch match = first.match(lines.value(0));
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

// Qt Test runs the private slots as tests, a slot ending in _data supplying the rows of the one it
// is named after; the helpers above them are not run by themselves. The opener set in initTestCase
// ties the tests together: it notes each URL in opened_ and answers with opens_.
class MannersTest : public QObject {
    Q_OBJECT

    QList<QUrl> opened_;
    // The opener's answer to the program; false plays a desktop that could not open the guide.
    bool opens_ = true;

    // The box that "О программе…" opened over the window: its version, licence, home page and Qt
    // version; closed by its button.
    void CheckAboutBox(QWidget& window) {
        QMessageBox* box = nullptr;
        // The box appears only once the chooser's timer has fired, so the search is repeated
        // inside the condition until it is found and visible.
        QTRY_VERIFY((box = window.findChild<QMessageBox*>()) && box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("О программе"));
        // Taken from the program's own output, so the box and --version must agree and no number
        // has to be kept up to date here.
        const QString version = PrintedVersion();
        QVERIFY(!version.isEmpty());
        const QString text = box->text();
        for (const QString& part :
             {QStringLiteral("Korvane ") + version, QStringLiteral("GPL-3.0-or-later"),
              QStringLiteral("https://korvane.org/"),
              QStringLiteral("Qt ") + QLibraryInfo::version().toString()})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in ") + text));
        // The guarded pointer turns null when the box is destroyed, so the wait below asks for
        // more than a hidden box.
        QPointer<QMessageBox> closing(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!closing);
    }

    // The guide that F1 should open: the first of the places where it is.
    static QUrl ExpectedGuide() {
        // Walks the places itself instead of asking GuideUrl, so that the F1 tests do not check
        // that function against itself. With no guide anywhere the URL is empty.
        for (const QString& place : GuidePlaces())
            if (QFileInfo(place).isFile())
                return QUrl::fromLocalFile(place);
        return {};
    }

private slots:
    void initTestCase() {
        // If this fails, Qt Test runs none of the test functions, so no window of theirs appears
        // on a real screen.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        // Stays in place for all the tests. It captures this, which is valid because the test
        // object outlives every test function.
        SetUrlOpener([this](const QUrl& url) {
            opened_ << url;
            return opens_;
        });
    }

    // Runs before every test function and every data row, so opened_ holds only the URLs of the
    // current one.
    void init() {
        opened_.clear();
        opens_ = true;
    }

    void helpAndVersionNeedNoDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("begins");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")}
                                << QStringLiteral("usage: PrKorvane [--study]\n");
        QTest::newRow("--version")
            << QStringList{QStringLiteral("--version")} << QStringLiteral("PrKorvane (Korvane) ");
        // --help counts wherever it stands, even after --study and a word the program does not
        // know.
        QTest::newRow("--help after an ignored argument")
            << QStringList{QStringLiteral("--study"), QStringLiteral("anything"),
                           QStringLiteral("--help")}
            << QStringLiteral("usage: PrKorvane [--study]\n");
        // Given both options, the earlier one decides.
        QTest::newRow("the first of the two")
            << QStringList{QStringLiteral("--version"), QStringLiteral("--help")}
            << QStringLiteral("PrKorvane (Korvane) ");
    }
    void helpAndVersionNeedNoDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, begins);
        const Printed printed = RunProgram(arguments);
        QCOMPARE(printed.status, 0);
        // Silence on the error stream matters as well as the status: a complaint about the missing
        // display would show up here.
        QCOMPARE(printed.err, QString());
        QVERIFY2(printed.out.startsWith(begins), qPrintable(printed.out));
        // in GNU form, each line within 80 columns
        for (const QString& line : printed.out.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    void helpNamesTheOptionsAndWhereToReportBugs() {
        const QString out = RunProgram({QStringLiteral("--help")}).out;
        // The leading newline ties each option to the start of a line. For --study only the name
        // and the padding are fixed, so its description may change freely.
        for (const char* line :
             {"\n  --study       ", "\n  --help        print this help and exit\n",
              "\n  --version     print the version and exit\n"})
            QVERIFY2(out.contains(QString::fromUtf8(line)), line);
        QVERIFY(out.endsWith(QStringLiteral("\n\nReport bugs to: https://korvane.org/bugs\n"
                                            "Korvane home page: <https://korvane.org/>\n")));
    }

    void versionInGnuForm() {
        // The count is checked first because a mismatch returns from the test, and at(2) and at(5)
        // need those entries to exist.
        const QStringList lines = RunProgram({QStringLiteral("--version")}).out.split(u'\n');
        QCOMPARE(lines.size(), 6); // five lines and the newline after the last
        QVERIFY(!PrintedVersion().isEmpty());
        QCOMPARE(lines.at(2), QStringLiteral("License GPLv3+: GNU GPL version 3 or later "
                                             "<https://gnu.org/licenses/gpl.html>."));
        QCOMPARE(lines.at(5), QString());
    }

    void withoutADisplayTheWindowItselfCannotStart() {
        // what --help and --version are spared: without them the program needs a display
        const Printed printed = RunProgram({QStringLiteral("--study")});
        // An error code and a crash both satisfy this, since RunProgram gives -1 for a crash.
        QVERIFY(printed.status != 0);
        QCOMPARE(printed.out, QString());
    }

    void aboutFromTheTablesMenu_data() {
        QTest::addColumn<bool>("searched");
        QTest::newRow("before a search") << false;
        QTest::newRow("after a search") << true;
    }
    void aboutFromTheTablesMenu() {
        QFETCH(bool, searched);
        TMainForm form(',');
        // The global points at a form on this function's stack, so it is set before the form is
        // shown and cleared before the form goes out of scope.
        MainForm = &form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        if (searched)
            QTest::mouseClick(form.btnRun, Qt::LeftButton);
        // visualItemRect gives viewport coordinates, so the event goes to the viewport and not to
        // the table around it.
        QWidget* grid = form.MainStringGrid->viewport();
        const QPoint cell =
            form.MainStringGrid->visualItemRect(form.MainStringGrid->item(1, 2)).center();
        // Must exist before the event is sent: if the menu blocks inside sendEvent, only a timer
        // already running can answer it.
        const MenuChooser chooser(QStringLiteral("О программе…"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell, grid->mapToGlobal(cell));
        QApplication::sendEvent(grid, &event);
        const QStringList expected =
            searched ? QStringList{QStringLiteral("Ход методов…"), QStringLiteral("О программе…")}
                     : QStringList{QStringLiteral("О программе…")};
        // The whole list is compared, so the order counts and an extra action fails. The entry for
        // the methods' run belongs to the menu only after a search.
        QTRY_COMPARE(chooser.actions, expected);
        CheckAboutBox(form);
        // After a search the menu has two entries; choosing this one must not open the other's
        // window.
        QVERIFY(!form.StudyWindowShown());
        MainForm = nullptr;
    }

    void aboutFromTheStudyWindowsMenu() {
        StudyWindow study;
        study.show();
        QVERIFY(QTest::qWaitForWindowActive(&study));
        // A point 4 pixels below the top edge. The event is sent to the window itself, whatever
        // child widget may lie there.
        const QPoint middle(study.width() / 2, 4);
        const MenuChooser chooser(QStringLiteral("О программе…"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, middle, study.mapToGlobal(middle));
        QApplication::sendEvent(&study, &event);
        QTRY_COMPARE(chooser.actions, QStringList{QStringLiteral("О программе…")});
        CheckAboutBox(study);
    }

    void theGuideIsLookedForInstalledThenInTheSources() {
        // The order is the precedence: the installed guide wins over the one in the sources.
        const QStringList places = GuidePlaces();
        QCOMPARE(places.size(), 2);
        QVERIFY(places.at(0).endsWith(QStringLiteral("/share/doc/korvane/docs/guide.md")));
        QVERIFY(QDir::isAbsolutePath(places.at(0)));
        // the test runs from the folder of the programs
        QVERIFY(QFileInfo(places.at(1)).isFile());
        // Canonical paths resolve ".." and links, so two spellings of one file compare equal. A
        // missing file gives an empty path, which is why the check that the file exists comes
        // first.
        QCOMPARE(
            QFileInfo(places.at(1)).canonicalFilePath(),
            QFileInfo(QStringLiteral(KORVANE_SOURCE_DIR "/docs/guide.md")).canonicalFilePath());
    }

    void theFirstGuideThatIsThere_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("found");
        QTest::newRow("both") << QStringList{QStringLiteral("installed"), QStringLiteral("source")}
                              << QStringLiteral("installed");
        QTest::newRow("the source's alone")
            << QStringList{QStringLiteral("source")} << QStringLiteral("source");
        QTest::newRow("the installed alone")
            << QStringList{QStringLiteral("installed")} << QStringLiteral("installed");
        QTest::newRow("none") << QStringList{} << QString();
        // The slash at the end marks a folder: "installed/" makes a directory installed/guide.md,
        // which must be passed over for the file source/guide.md.
        QTest::newRow("a folder of the name is no guide")
            << QStringList{QStringLiteral("installed/"), QStringLiteral("source")}
            << QStringLiteral("source");
    }
    void theFirstGuideThatIsThere() {
        QFETCH(QStringList, present);
        QFETCH(QString, found);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& name : present) {
            if (name.endsWith(u'/')) {
                QVERIFY(QDir(dir.path()).mkpath(name + QStringLiteral("guide.md")));
                continue;
            }
            QVERIFY(QDir(dir.path()).mkpath(name));
            // An empty file is enough, as only its presence matters; it is closed when the loop's
            // body ends.
            QFile file(dir.filePath(name + QStringLiteral("/guide.md")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Both candidates are always passed in the same order, whichever exist, so the row alone
        // decides the result. For "none" an empty URL is expected.
        const QUrl url = GuideUrl({dir.filePath(QStringLiteral("installed/guide.md")),
                                   dir.filePath(QStringLiteral("source/guide.md"))});
        QCOMPARE(url, found.isEmpty()
                          ? QUrl()
                          : QUrl::fromLocalFile(dir.filePath(found + QStringLiteral("/guide.md"))));
    }

    void f1OpensTheGuideFromTheMainWindow() {
        TMainForm form(',');
        MainForm = &form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Pressed in the table, not on the form, so the key must work while the table has the
        // focus.
        QTest::keyClick(form.MainStringGrid, Qt::Key_F1);
        // Comparing the whole list also shows that one press opens the guide once.
        QCOMPARE(opened_, QList<QUrl>{ExpectedGuide()});
        // Were no guide found, both sides above could be the same empty URL; this rules that out.
        QVERIFY(opened_.at(0).isLocalFile());
        QVERIFY(!form.findChild<QMessageBox*>());
        MainForm = nullptr;
    }

    void f1OpensTheGuideFromTheStudyWindow() {
        StudyWindow study;
        study.show();
        QVERIFY(QTest::qWaitForWindowActive(&study));
        QTest::keyClick(&study, Qt::Key_F1);
        QCOMPARE(opened_, QList<QUrl>{ExpectedGuide()});
        QVERIFY(!study.findChild<QMessageBox*>());
    }

    void aGuideThatCannotBeOpenedIsSaid() {
        // Set after init has put it back to true and before the key is pressed. The opener still
        // notes the URL before refusing, hence the one entry expected below.
        opens_ = false;
        StudyWindow study;
        study.show();
        QVERIFY(QTest::qWaitForWindowActive(&study));
        QTest::keyClick(&study, Qt::Key_F1);
        QCOMPARE(opened_.size(), 1);
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = study.findChild<QMessageBox*>()) && box->isVisible());
        // The message must name the guide's path, so that the user can open the file by hand.
        QVERIFY2(box->text().contains(ExpectedGuide().toLocalFile()), qPrintable(box->text()));
        QPointer<QMessageBox> closing(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!closing);
    }
};

} // namespace korvane

using korvane::MannersTest;
// The macro defines main, with a QApplication for the widgets, and takes the class by its bare
// name, hence the using line. The moc output comes after the class because Q_OBJECT stands in this
// source and not in a header.
QTEST_MAIN(MannersTest)
#include "MannersTest.moc"
