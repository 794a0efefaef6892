// SPDX-License-Identifier: GPL-3.0-or-later
// The study window with real widgets on the offscreen platform, reached from the main window as
// a user reaches it. Its steps are compared with what korvane-table --trace prints for the same
// texts.

#include "SettledLayout.h"
#include "StudyWait.h"
#include "study/PictureSizeDialog.h"
#include "study/StudyWindow.h"
#include "view/StudyFromRun.h"
#include "window/UKorvane.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSvgRenderer>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

namespace korvane {

namespace {

// How long a test waits for the player's steps, which come from a timer at five steps a second:
// on a loaded machine a timer fires late, never early, so the wait allows for a slow machine and
// costs nothing on a fast one.
constexpr int kPlayerWait = 60000;

// Answers what pops up while a step of the test runs: the run's message boxes with OK, the
// table's menu with the action named.
class PopupAnswerer {
public:
    // The timer fires in whichever event loop is running, also the nested one of a modal box or an
    // open menu. A click in the test that blocks on such a popup therefore returns once a tick has
    // answered it. The timer is a member, so its connection to this object ends with the object.
    explicit PopupAnswerer(QString action = QString()) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }
    // Box texts in the order they were answered. A test compares the whole list, so an unexpected
    // second box shows as an extra entry.
    QStringList messages;
    // Grows with every menu answered and is not cleared between them. A test that compares it as a
    // whole uses a new answerer for each menu it asks for.
    QStringList menuActions;

private:
    // A tick answers at most one popup, and a message box goes before a menu. A popup that is
    // active but not yet visible is left for a later tick.
    void Answer() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            messages << box->text();
            // The click ends the box, and the code blocked on it goes on only after this slot
            // returns. The box must have an OK button.
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
        // Other popups, such as the list of a combo box, fail the cast and are left alone.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            menuActions << action->text();
            if (action->text() == action_)
                chosen = action;
        }
        // The menu is closed before the action is triggered, since an open popup holds the mouse
        // and keyboard input that a window opened by the action would need. Where no text matched,
        // the menu is just recorded and closed, as when a test checks that an entry is missing.
        menu->close();
        if (chosen)
            chosen->trigger();
    }
    // Compared with the whole text of an action, so the ellipsis of "Ход методов…" belongs to it.
    QString action_;
    QTimer timer_;
};

// The path typed into the save dialog's name field, as a user types it. (selectFile sets the
// field only while it has no focus, and the dialog takes the focus when its window is activated,
// which comes at no set time.)
void TypePath(QFileDialog& dialog, const QString& path) {
    // The object name is that of the field in Qt's own file dialog. A dialog without such a child
    // keeps the name that it proposed.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
}

// Answers the save dialog with the filter and the path given, and the boxes after it with the
// button given (OK where a box has only that), keeping the dialog's default suffix before and
// after the filter is chosen and what the boxes said.
class SaveDialogAnswerer {
public:
    // One timer serves a whole chain of modal windows: the file dialog, then a PNG's size dialog,
    // then a question or a failure box. Each tick handles the one that is active, so the order in
    // which they come need not be known here.
    SaveDialogAnswerer(QString filter, QString path,
                       QMessageBox::StandardButton answer = QMessageBox::Ok)
        : filter_(std::move(filter)), path_(std::move(path)), answer_(answer) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }
    // Two entries for each file dialog answered, the suffix before the type is chosen and the one
    // after it. Choosing SVG in a dialog that starts with PNG leaves "png", "svg".
    QStringList suffixes;
    QStringList messages;

private:
    // The kind of the active modal window decides what is done. A null or foreign window passes
    // through the casts, and the tick does nothing.
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            messages << box->text();
            // button() gives null where the box has no such button, and OK is clicked then. So an
            // answerer set to Yes or No can still dismiss a box that only reports a failure.
            QAbstractButton* button = box->button(answer_);
            QTest::mouseClick(button ? button : box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
        // a PNG's size and resolution as they are offered
        if (auto* sizes = qobject_cast<PictureSizeDialog*>(modal); sizes && sizes->isVisible()) {
            sizes->accept();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || !dialog->isVisible())
            return;
        suffixes << dialog->defaultSuffix();
        // chosen as a user chooses it, from the list of file types
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // Each key press moves the list one entry down, and a user's choice is signalled as
        // activated, which setting the index from code would not do. With PNG then SVG in the
        // list, SVG takes one press and PNG none. The bound on the presses ends the loop when the
        // filter is not in the list.
        for (int i = 0; types && types->currentText() != filter_ && i < types->count(); ++i)
            QTest::keyClick(types, Qt::Key_Down);
        suffixes << dialog->defaultSuffix();
        // Typed after the file type is chosen, so that the name accepted is the given one whatever
        // the choice did to the field. The accept below goes through QDialog because QFileDialog
        // declares its own protected; the call is virtual and still runs the file dialog's.
        TypePath(*dialog, path_);
        // the dialog's own accept, which takes the name as typed
        static_cast<QDialog*>(dialog)->accept();
    }
    QString filter_;
    QString path_;
    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

// Lets a file grow to no more than the bytes given, as a disk that fills up: a write beyond them
// fails with EFBIG, which the limit binds root to as well, instead of ending the process by
// SIGXFSZ.
class FileSizeLimit {
public:
    // The order matters: the old limit is read first, the signal is ignored next, and only then is
    // the limit lowered. With the last two swapped, a write between them could end the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit changes. The hard one stays as it was, so the destructor may raise
        // the soft limit back without privileges. A value above the hard limit makes setrlimit
        // fail, and Set() then tells the test.
        limit.rlim_cur = bytes;
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undone in the reverse order: the limit goes first, while SIGXFSZ is still ignored. Both are
    // settings of the whole process, so an object of this class must live no longer than the step
    // that needs it.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // A test checks this before it relies on a failing write: without the limit the export would
    // simply succeed and the test would blame the export.
    bool Set() const { return set_; }

private:
    rlimit old_{};
    void (*signal_)(int) = SIG_DFL;
    bool set_ = false;
};

// An empty result stands both for an empty file and for one that cannot be opened, so a comparison
// says something only against contents that are not empty.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is created or cut to nothing first. QVERIFY and QCOMPARE return from this helper alone:
// the test is marked as failed, but its next line still runs.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool IsFifo(const QString& path) {
    // lstat looks at the name itself, where stat would follow it. A symbolic link to a FIFO is
    // therefore not one here, and a FIFO that an export had replaced by a regular file is found
    // out.
    struct stat status;
    return lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A reader of a FIFO there before the writer, reading to the end off the window's thread.
class FifoDrain {
public:
    // A FIFO opened for reading with O_NONBLOCK opens at once, without a writer. The reading end
    // therefore exists when the constructor returns, and a writer that opens without blocking
    // afterwards finds a reader instead of failing with ENXIO.
    explicit FifoDrain(const QString& path)
        : name_(QFile::encodeName(path)),
          descriptor_(open(name_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          thread_([this] { Drain(); }) {}
    // The thread works on this very object through its captured pointer, so the object must stay
    // where it was made.
    FifoDrain(const FifoDrain&) = delete;
    FifoDrain& operator=(const FifoDrain&) = delete;
    // Also runs when a failed check leaves the test early. Destroying a std::thread that has not
    // been joined would end the process.
    ~FifoDrain() { Finish(); }
    bool Opened() const { return descriptor_ >= 0; }

    // What was read. A writer of nothing lets the reader end where nothing wrote.
    QByteArray Finish() {
        // A thread can be joined once, so a second call, such as the destructor's after a test's
        // own, skips all this and returns the bytes already kept.
        if (thread_.joinable()) {
            // If no writer came, the thread still sits in a poll without a timeout. Opening the
            // writing end and closing it gives that poll a hang-up, the read then returns 0, and
            // the thread ends. O_NONBLOCK makes this open fail instead of block when the reading
            // end was never opened.
            if (const int writer = open(name_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                writer >= 0)
                close(writer);
            // The join comes before the close, since the thread still polls the descriptor. It
            // also makes bytes_ readable here without a lock: the thread writes it, and nothing
            // else reads it before the join.
            thread_.join();
            if (descriptor_ >= 0)
                close(descriptor_);
        }
        return bytes_;
    }

private:
    void Drain() {
        // waits for a writer: until one came, a FIFO shows no hang-up
        pollfd ready{descriptor_, POLLIN, 0};
        char block[4096];
        // A descriptor that failed to open skips the loop, so the thread ends at once and Finish
        // returns nothing. A poll interrupted by a signal goes on to the read, which sorts out
        // what there is.
        while (descriptor_ >= 0 && (poll(&ready, 1, -1) >= 0 || errno == EINTR)) {
            // A positive count is kept, and 0 means that the last writer has closed its end.
            // EAGAIN, a FIFO empty while a writer still holds it, and EINTR lead back to the poll.
            // Any other error ends the reading with what has come so far.
            const ssize_t got = read(descriptor_, block, sizeof block);
            if (got > 0)
                bytes_.append(block, got);
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
    }

    QByteArray name_;
    int descriptor_;
    QByteArray bytes_;
    // Declared last, as members are initialised in the order of their declaration: the thread
    // starts at once and uses the descriptor and the bytes, which must exist by then.
    std::thread thread_;
};

// Every name in the directory, hidden ones too.
QStringList Entries(const QString& directory) {
    // QDir::System is what lists FIFOs and links whose target is gone, and Hidden lists names with
    // a leading dot. A temporary file that an export left behind would therefore be seen. Sorting
    // by name lets a test compare the list as a whole.
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The texts of the plot's labels and notes.
QStringList ItemTexts(QCustomPlot& plot) {
    // The items of a plot are lines, brackets and the like as well as texts; those that are not
    // texts fail the cast and are skipped.
    QStringList texts;
    for (int i = 0; i < plot.itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(plot.item(i)))
            texts << text->text();
    return texts;
}

// The names that the plot's legend gives, in its order.
QStringList LegendEntries(QCustomPlot& plot) {
    // Takes the name of the plottable behind each entry, so an entry that stands for no plottable
    // is left out.
    QStringList names;
    for (int i = 0; i < plot.legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i)))
            names << item->plottable()->name();
    return names;
}

// The blocks of korvane-table --trace: per method header, its lines after the heading.
QMap<QString, QStringList> TraceBlocks(const QString& a, const QString& b) {
    // Runs the program to its end, then cuts its output into blocks. The keys are the headings'
    // method names, which the tests look up by the texts of the window's method list. A program
    // that does not start leaves the map empty.
    QProcess table;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables. The headings are recognised below by a Russian
    // word, so the result must not hang on the locale of the machine.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    table.setProcessEnvironment(environment);
    // Two of the six methods that the study window shows are asked for by options of their own.
    // Without their blocks the rows of these methods would have nothing to be compared with.
    table.start(QStringLiteral(KORVANE_TABLE),
                {QStringLiteral("--trace"), QStringLiteral("--fibonacci"),
                 QStringLiteral("--brent"), a, b});
    // The limit is in milliseconds. After it whatever has been printed is read, so a run cut short
    // shows as missing lines or blocks in the comparisons.
    table.waitForFinished(60000);
    QMap<QString, QStringList> blocks;
    QString method;
    for (const QString& line : QString::fromUtf8(table.readAllStandardOutput()).split('\n')) {
        // A heading is a line that starts at the margin and has " на [" after at least one
        // character; what stands before that is the method's name. The lines after it go under
        // this name.
        const qsizetype at = line.indexOf(QStringLiteral(" на ["));
        if (!line.startsWith(' ') && at > 0) {
            method = line.left(at);
            continue;
        }
        // Lines indented by two spaces belong to the block in hand. Any other line ends it, and
        // what follows is dropped until the next heading.
        if (!method.isEmpty() && line.startsWith(QStringLiteral("  ")))
            blocks[method] << line;
        else
            method.clear();
    }
    return blocks;
}

// The column of the steps table with the header, or -1.
int ColumnOf(const QAbstractItemModel& steps, const QString& header, int from = 0) {
    // The first match at or after the given column wins. The start column matters for Brent's
    // method, whose table has "u" twice: the point of the step among the values, and the point
    // returned, after the length.
    for (int column = from; column < steps.columnCount(); ++column)
        if (steps.headerData(column, Qt::Horizontal).toString() == header)
            return column;
    return -1;
}

// A number as a cell shows it, "4,5·10⁻⁶" or "0,44", read back.
double CellNumber(QString text) {
    // The place of a sign in this string is the digit it stands for.
    static const QString kSuperscripts = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    const qsizetype times = text.indexOf(QStringLiteral("·10"));
    // For "4,5·10⁻⁶" the mark is at 3, so the exponent starts at 3 + 3 = 6. There "⁻" becomes "-"
    // and "⁶", at place 6 of the string above, becomes "6". The text is then "4,5e-6", and the
    // comma is replaced before it is read.
    if (times >= 0) {
        QString exponent;
        for (const QChar c : text.mid(times + 3))
            exponent += c == QChar(0x207B)
                            ? QChar('-')
                            : QChar(static_cast<char16_t>('0' + kSuperscripts.indexOf(c)));
        text = text.left(times) + 'e' + exponent;
    }
    bool read = false;
    const double value = text.replace(',', '.').toDouble(&read);
    // An empty cell or a text that is no number gives NaN, which does not compare equal to a
    // finite number from the trace.
    return read ? value : std::nan("");
}

// A trace's number at the 6 significant digits of the steps table.
double AtSixDigits(double value) {
    // The number is printed and read back, so it is rounded just as a cell's text is:
    // 2.022167011199731 becomes "2.02217" and then 2.02217. Comparing a cell with the full value
    // would fail on the digits that the cell leaves out.
    return QString::number(value, 'g', 6).toDouble();
}

// The window's names of the values a trace line names, where they differ: the parabola's vertex
// is v, Newton's iterates uₖ and uₖ₊₁; Brent's names are his own in both.
QString WindowName(const QString& traceName, MethodId method) {
    static const QMap<QString, QString> kParabolas = {
        {"u", "v"},
        {"J(u)", "J(v)"},
        {"J(x2 - Eps)", "J(x2 − Eps)"},
        {"x2'", "x2 после сдвигов"},
    };
    // Used for each method other than the parabolas and Brent's. A name that the table does not
    // hold, such as x1 or J(x1), passes unchanged.
    static const QMap<QString, QString> kNewton = {
        {"u", "uₖ"}, {"J'(u)", "J′(uₖ)"}, {"J''(u)", "J″(uₖ)"}, {"u'", "uₖ₊₁"}};
    // Brent's u is a name of his own. Passed through the tables it would be turned into an iterate
    // of Newton's method and looked for in a column that his table does not have.
    if (method == MethodId::Brent)
        return traceName;
    return (method == MethodId::Parabola ? kParabolas : kNewton).value(traceName, traceName);
}

// The rules of the traces compared, in the window's words.
const QMap<QString, QString> kWindowRules = {
    {"J(x2) > J(x1): b := x2", "J(x2) > J(x1): b := x2"},
    {"J(x2) < J(x1): a := x1", "J(x2) < J(x1): a := x1"},
    {"J(x1) < J(x2): b := x2", "J(x1) < J(x2): b := x2"},
    {"J(x1) > J(x2): a := x1", "J(x1) > J(x2): a := x1"},
    {"J(x1) = J(x2): a := x1, b := x2", "J(x1) = J(x2): a := x1, b := x2"},
    {"J(x1) = J(x2): b := x2", "J(x1) = J(x2): b := x2"},
    {"d1 >= 0, d2 >= 0: проверка выполнена", "d1 ≥ 0, d2 ≥ 0: проверка выполнена"},
    {"d1 < 0 или d2 < 0: x2 := x2 + Eps", "d1 < 0 или d2 < 0: x2 := x2 + Eps"},
    {"x2 > x3 - Eps: поиск начала окончен", "x2 > x3 − Eps: начальный поиск окончен"},
    {"J не вычисляется: ни одна проверка не может выполниться",
     "J не вычисляется: ни одна проверка не может выполниться"},
    {"u < x2, J(u) > J(x2): x1 := u", "v < x2, J(v) > J(x2): x1 := v"},
    {"u < x2, J(u) < J(x2): x2 := u, x3 := u", "v < x2, J(v) < J(x2): x2 := v, x3 := v"},
    {"u < x2, J(u) = J(x2), J(x1) > J(x2): x2 := u",
     "v < x2, J(v) = J(x2), J(x1) > J(x2): x2 := v"},
    {"u >= x2, J(x2 - Eps) < J(x2): x2 := x2 - Eps", "v ≥ x2, J(x2 − Eps) < J(x2): x2 := x2 − Eps"},
    {"u >= x2, J(x2 + Eps) < J(x2): x2 := x2 + Eps", "v ≥ x2, J(x2 + Eps) < J(x2): x2 := x2 + Eps"},
    {"u' := u - J'(u) / J''(u)", "uₖ₊₁ := uₖ − J′(uₖ) / J″(uₖ)"},
    {"|J'(u)| <= Eps", "|J′(u)| ≤ Eps"},
    {"u - a <= Eps", "u − a ≤ Eps"},
    {"b - u <= Eps", "b − u ≤ Eps"},
    {"парабола", "парабола"},
    {"золотое сечение", "золотое сечение"},
};

// Compares a row of the steps table with a line of the trace, value by value: each number at
// its 6 significant digits, with all its digits in the tooltip; the error from u*.
void CompareRowWithTrace(const QAbstractItemModel& steps, int row, const QString& line,
                         MethodId method, double minimiser) {
    // A line has the form "phase: name=value name=value | L=… | rule | u=…", and the start has no
    // rule. The phase is checked first, then the rule, the values, the length, and at last the
    // point returned with its error. Failed checks return from this helper only, so the caller
    // asks afterwards whether the test has failed.
    const bool parabolas = method == MethodId::Parabola;
    const auto cell = [&](int column) { return steps.index(row, column).data().toString(); };
    const auto tip = [&](int column) {
        return steps.index(row, column).data(Qt::ToolTipRole).toString();
    };
    // Drops the two spaces of indentation by which TraceBlocks knew the line.
    const QString trimmed = line.mid(2);
    // Such a line stands for many shifts left out and holds no values. Its first three words are
    // compared, sign, "ещё" and count, then its ending; the word between them changes its form
    // with the count.
    if (trimmed.startsWith(QStringLiteral("…"))) {
        // "… ещё 640 сдвигов x2 на Eps …", in the form its count asks for
        QCOMPARE(cell(0).section(' ', 0, 2), trimmed.section(' ', 0, 2));
        QVERIFY(cell(0).endsWith(QStringLiteral(" x2 на Eps …")));
        return;
    }
    const QStringList parts = trimmed.split(QStringLiteral(" | "));
    // The first colon ends the phase. The values start two characters on, after the colon and its
    // space.
    const qsizetype colon = parts[0].indexOf(':');
    const QString phase = parts[0].left(colon);
    const QString values = parts[0].mid(colon + 2);
    // "проверка после 1 сдвигов" of the trace is "проверка после 1 сдвига" in the window
    QCOMPARE(cell(0).section(' ', 0, phase.startsWith(QStringLiteral("проверка")) ? 2 : 1),
             phase.section(' ', 0, phase.startsWith(QStringLiteral("проверка")) ? 2 : 1));
    // Four parts mean that the line has a rule; with three the cell must be empty. A rule that the
    // table above does not know gets a "?" in front, so the comparison fails and prints the rule
    // instead of an empty text.
    QCOMPARE(cell(1), parts.size() == 4 ? kWindowRules.value(parts[2], "?" + parts[2]) : QString());
    // the values: each in its column, and no other value in the row
    int shown = 0;
    // The first alternative is for names with spaces in them: "J(x2 - Eps)=…" would otherwise be
    // matched from "Eps)" on, since \S+ stops at a space.
    const QRegularExpression pair(QStringLiteral("(J\\(x2 [-+] Eps\\)|\\S+)=(\\S+)"));
    for (auto match = pair.globalMatch(values); match.hasNext();) {
        const QRegularExpressionMatch value = match.next();
        // The search starts at column 0, so for Brent's "u" it finds the point of the step and not
        // the point returned, which stands further right.
        const int column = ColumnOf(steps, WindowName(value.captured(1), method));
        QVERIFY2(column >= 0, qPrintable(value.captured(1)));
        QCOMPARE(CellNumber(cell(column)), AtSixDigits(value.captured(2).toDouble()));
        // The tooltip must hold the trace's number digit for digit, with a comma for the point. So
        // it is compared as text, where the cell is compared as a number.
        QCOMPARE(tip(column), QString(value.captured(2)).replace('.', ','));
        ++shown;
    }
    // The header of the length differs by method. This column also ends the values: columns 0 and
    // 1 hold the phase and the rule, and those from 2 up to this one the values.
    const int length =
        ColumnOf(steps, parabolas ? QStringLiteral("L = x3 − x1") : QStringLiteral("L = b − a"));
    // Every filled value cell takes one off the number of values found in the line. The count ends
    // at 0 only if the row has no value that the trace lacks.
    for (int column = 2; column < length; ++column)
        shown -= cell(column).isEmpty() ? 0 : 1;
    QCOMPARE(shown, 0);
    QCOMPARE(CellNumber(cell(length)), AtSixDigits(parts[1].mid(2).toDouble()));
    // What follows "u=" up to the first space, since the line may go on after the number.
    const QString estimate = parts.last().mid(2).section(' ', 0, 0);
    // the point the method returns, after L: Brent's own u, the point a step evaluated, is one
    // of the values before it
    const int u = ColumnOf(steps, QStringLiteral("u"), length);
    QCOMPARE(CellNumber(cell(u)), AtSixDigits(estimate.toDouble()));
    QCOMPARE(tip(u), QString(estimate).replace('.', ','));
    // The error stands in the column right after the point returned. It is computed from the
    // trace's full number and rounded last, as rounding the point first would spoil the digits of
    // a small error.
    QCOMPARE(CellNumber(cell(u + 1)), AtSixDigits(std::fabs(estimate.toDouble() - minimiser)));
}

// The number after the name in a trace line.
double Field(const QString& line, const QString& name) {
    // The name is escaped, as names here contain "|" and other signs that mean something in a
    // pattern. The first match in the line counts, so callers put a separator before a short name:
    // " x2=" cannot hit the end of a longer one. No match gives NaN.
    const QRegularExpression number(QRegularExpression::escape(name) +
                                    QStringLiteral("([-+0-9.e]+)"));
    const QRegularExpressionMatch match = number.match(line);
    return match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
}

} // namespace

// Qt Test runs the private slots, each once for every row of its _data slot, with init and cleanup
// around each row. The helpers above the slots are plain private functions, so they are not run as
// tests. A helper's failed check marks the test as failed without leaving it.
class StudyWindowTest : public QObject {
    Q_OBJECT

private:
    // Made anew for each test row. The study window is reached through it, so a reference to that
    // window must not be kept beyond the row.
    std::unique_ptr<TMainForm> form;

    // Some runs end in a message box, for instance the one on [1, 2]. The answerer clicks it away
    // so that the click on the button can return. What the box said is lost here; a test that
    // needs the text keeps an answerer of its own.
    void Run(const QString& a, const QString& b) {
        form->edt_a->setText(a);
        form->edt_b->setText(b);
        const PopupAnswerer answerer;
        QTest::mouseClick(form->btnRun, Qt::LeftButton);
    }
    // Null until the study has been opened, which the tests of the menu rely on.
    StudyWindow* Study() const { return form->StudyWindowShown(); }
    // Mouse events of an item view go to its viewport, and the cells' positions are in the
    // viewport's coordinates.
    QWidget* Grid() const { return form->MainStringGrid->viewport(); }
    // Takes the column first, the other way round from item(row, column). The cell must have an
    // item.
    QPoint CellCentre(int column, int row) const {
        return form->MainStringGrid->visualItemRect(form->MainStringGrid->item(row, column))
            .center();
    }
    // The double-click goes to the header, row 0. Columns 1 to 4 lead to methods 0 to 3. A failed
    // check here returns to the caller, which must not use Study() in that case without asking
    // whether the test has failed.
    void Open(int column) {
        QTest::mouseDClick(Grid(), Qt::LeftButton, Qt::NoModifier, CellCentre(column, 0));
        QVERIFY(Study() && Study()->isVisible());
    }
    // The golden section on [0, 3] at its third step, its window active.
    StudyWindow& GoldenAtStep3() {
        // The text 0 for a gives a segment from 0,44, as titles and exports show. Column 2 is the
        // golden section, which has 12 steps there, so step 3 leaves room to move either way.
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        study.GoToStep(3);
        // A widget has the keyboard focus only while its window is the active one. Without this,
        // the tests that press keys would have no focus widget in this window.
        study.activateWindow();
        // QTRY_COMPARE contains a plain return, which does not compile in a function that returns
        // a reference. The lambda takes that return, so after a failure the function still goes on
        // to its own.
        [&] { QTRY_COMPARE(QApplication::activeWindow(), &study); }();
        return study;
    }
    // The study window's control named as the tests' tables name it.
    static QWidget* Control(StudyWindow& study, const QString& name) {
        // Built on each call, as the pointers belong to the window given. An unknown name gives
        // null, so a name in a test's table must be one of these.
        const QMap<QString, QWidget*> controls = {
            {"plot", study.plotJ},
            {"convergence", study.convergencePlot},
            {"slider", study.stepSlider},
            {"forward", study.forwardButton},
            {"back", study.backButton},
            {"play", study.playButton},
            {"first", study.firstButton},
            {"steps", study.stepsTable},
            {"results", study.resultsTable},
            {"function", study.functionEdit},
            {"a", study.aEdit},
            {"delta", study.deltaEdit},
            {"method", study.methodBox},
            {"save", study.savePlotButton},
        };
        return controls.value(name);
    }
    static void Focus(QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        // The focus can arrive with a later event, so it is waited for before any key is sent.
        QTRY_VERIFY(control->hasFocus());
    }
    // Asks for the focus widget at every press, so that a key follows the focus where the one
    // before it moved it. The key comes as an int because the tests' tables keep it as one.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }

private slots:

    void init() {
        // The tests type and read numbers with a decimal comma, which is handed to the window
        // here, so they do not hang on the locale of the machine.
        form = std::make_unique<TMainForm>(',');
        form->show();
        // The tests click at positions computed from the laid-out table, which are right only once
        // the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // The window goes after every row, and with it the texts, the run and any study window, so the
    // next row starts from nothing.
    void cleanup() { form.reset(); }

    void menuOffersTheStudyAfterARun_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("right button") << "mouse";
        QTest::newRow("Menu key") << "menu";
        QTest::newRow("Shift+F10") << "shiftf10";
    }
    // The same checks go through three ways of asking for the menu and three states: before a
    // search, after one, and after an edit that clears the table.
    void menuOffersTheStudyAfterARun() {
        QFETCH(QString, way);
        const auto ask = [&] {
            if (way == QLatin1String("mouse")) {
                // The event is sent directly, with the position in the viewport and the same place
                // on the screen.
                QContextMenuEvent event(QContextMenuEvent::Mouse, CellCentre(3, 1),
                                        Grid()->mapToGlobal(CellCentre(3, 1)));
                QApplication::sendEvent(Grid(), &event);
            } else {
                // Row 1, column 3: the same cell as CellCentre(3, 1) above, with the arguments the
                // other way round. The keys act on the current cell, which must be set before
                // them.
                form->MainStringGrid->setCurrentCell(1, 3);
                form->MainStringGrid->setFocus();
                QTest::keyClick(form->MainStringGrid,
                                way == QLatin1String("menu") ? Qt::Key_Menu : Qt::Key_F10,
                                way == QLatin1String("menu") ? Qt::NoModifier : Qt::ShiftModifier);
            }
        };
        {
            // Names the action that ought to be missing. Were it in the menu, the answerer would
            // trigger it, and both checks below would notice.
            const PopupAnswerer before(QStringLiteral("Ход методов…"));
            ask();
            // before a search the menu has only "О программе…"
            QTRY_COMPARE(before.menuActions, QStringList{QStringLiteral("О программе…")});
            QVERIFY(!Study());
        }
        Run(QStringLiteral("0"), QStringLiteral("3"));
        {
            const PopupAnswerer after(QStringLiteral("Ход методов…"));
            ask();
            // Waited for, since the answerer triggers the action from its timer after ask() may
            // have returned.
            QTRY_VERIFY(Study() && Study()->isVisible());
            QCOMPARE(after.menuActions,
                     (QStringList{QStringLiteral("Ход методов…"), QStringLiteral("О программе…")}));
            QCOMPARE(Study()->windowTitle(), QStringLiteral("Ход методов на [0,44; 3,00]"));
            // The menu was asked for over column 3, and the methods are counted from 0, so the
            // index is 2.
            QCOMPARE(Study()->MethodIndex(), 2);
            QVERIFY(!Study()->isModal());
            QVERIFY(Study()->isWindow());
        }
        // an edit clears the table, and "Ход методов…" is gone with it
        form->edt_b->setText(QStringLiteral("4"));
        // A new answerer, so that its list holds this menu's entries alone.
        const PopupAnswerer cleared(QStringLiteral("Ход методов…"));
        ask();
        QTRY_COMPARE(cleared.menuActions, QStringList{QStringLiteral("О программе…")});
    }

    void doubleClickOnHeaderOpensAtItsMethod_data() {
        QTest::addColumn<int>("column");
        for (int column = 1; column <= 4; ++column)
            QTest::addRow("column %d", column) << column;
    }
    // Runs once for each method column. The second half opens the window again after another run,
    // to see that it shows the new segment and not the one it was first opened with.
    void doubleClickOnHeaderOpensAtItsMethod() {
        QFETCH(int, column);
        // The hint must be there before any search, as the header is where a user learns of the
        // double-click.
        QVERIFY(form->MainStringGrid->item(0, column)->toolTip().contains(
            QStringLiteral("Двойной щелчок")));
        Run(QStringLiteral("2"), QStringLiteral("3"));
        Open(column);
        QCOMPARE(Study()->MethodIndex(), column - 1);
        QCOMPARE(Study()->methodBox->currentText(), form->MainStringGrid->item(0, column)->text());
        QCOMPARE(Study()->methodBox->toolTip(), form->MainStringGrid->item(0, column)->text());
        QCOMPARE(Study()->windowTitle(), QStringLiteral("Ход методов на [2,00; 3,00]"));
        // opening again shows the latest run
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(column);
        QCOMPARE(Study()->windowTitle(), QStringLiteral("Ход методов на [0,44; 3,00]"));
    }

    // The study window shows the main window's run with the Fibonacci and Brent methods added,
    // which the main window never shows: six methods in the list, in "Итоги", in both plots.
    void theStudyShowsSixMethodsAndTheMainWindowFour() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        QCOMPARE(form->MainStringGrid->columnCount(), kGridColumns);
        // A header cell may have no item, so null is allowed before the text is looked at.
        for (int column = 0; column < form->MainStringGrid->columnCount(); ++column)
            QVERIFY(!form->MainStringGrid->item(0, column) ||
                    (!form->MainStringGrid->item(0, column)->text().contains(
                         QStringLiteral("Фибоначчи")) &&
                     !form->MainStringGrid->item(0, column)->text().contains(
                         QStringLiteral("Брента"))));
        // The two added methods have no column to double-click. The window is opened at another
        // method, and SelectMethod(4) below goes to the Fibonacci method.
        Open(4);
        StudyWindow& study = *Study();
        QCOMPARE(study.methodBox->count(), 6);
        QCOMPARE(study.methodBox->itemText(4), QStringLiteral("Метод Фибоначчи"));
        QCOMPARE(study.methodBox->itemText(5), QStringLiteral("Метод Брента"));
        QCOMPARE(study.resultsTable->rowCount(), 6);
        // The row's first five cells: name, u, J(u), number of steps and reason for stopping. The
        // 13 evaluations in the tooltip fit the 12 steps: two in the first and 11 after it.
        const QStringList fifth = {QStringLiteral("Метод Фибоначчи"), QStringLiteral("1,00"),
                                   QStringLiteral("3,33"), QStringLiteral("12"),
                                   QStringLiteral("пройдены все уровни до m = 2")};
        for (int column = 0; column < fifth.size(); ++column)
            QCOMPARE(study.resultsTable->item(4, column)->text(), fifth[column]);
        QVERIFY(study.resultsTable->item(4, 0)->toolTip().contains(
            QStringLiteral("вычислений J: 13, J′: 0, J″: 0")));
        // its steps: the start with N = 13 and a step a level, m = 13 to 2
        study.SelectMethod(4);
        // Positions, not steps: the start and 12 steps.
        QCOMPARE(study.StepCount(), 13);
        const QAbstractItemModel& steps = *study.stepsTable->model();
        const int level = ColumnOf(steps, QStringLiteral("m"));
        QVERIFY(level >= 0);
        QCOMPARE(steps.index(0, level).data().toString(), QStringLiteral("13"));
        // Row 0 holds N = 13, and a step k from 1 on has m = 14 − k. Row 1 has 13 again, and row
        // 12 has 14 − 12 = 2.
        QCOMPARE(steps.index(12, level).data().toString(), QStringLiteral("2"));
        QCOMPARE(study.currentStepLabel->text(), QStringLiteral("шаг 0 из 12: начало"));
        study.GoToStep(1);
        QCOMPARE(study.currentStepLabel->text(),
                 QStringLiteral("шаг 1 из 12: J(x1) < J(x2): b := x2"));
        // the first step placed both of its points, the second one of them
        QStringList labels = ItemTexts(*study.plotJ);
        // The label "новая" marks a point evaluated in the step shown. Two of them belong to the
        // first step alone, since later steps keep one point of the step before.
        QCOMPARE(labels.filter(QStringLiteral("новая: ")).size(), 2);
        study.GoToStep(2);
        // The labels are read again, as the list above is a copy made for step 1.
        labels = ItemTexts(*study.plotJ);
        QCOMPARE(labels.filter(QStringLiteral("новая: ")).size(), 1);
        // the new x1, and the x2 kept from the first step, whose value is read
        QVERIFY(labels.contains(QStringLiteral("новая: J(x1) = 3,3499")));
        QVERIFY(labels.contains(QStringLiteral("J(x2) = 5,57588")));
        // its errors in the convergence
        bool drawn = false;
        // A curve is named after its method with a colon and its rate after it, so the start of
        // the name is enough to find it.
        for (int i = 0; i < study.convergencePlot->graphCount(); ++i)
            drawn = drawn || study.convergencePlot->graph(i)->name().startsWith(
                                 QStringLiteral("Метод Фибоначчи: "));
        QVERIFY(drawn);
        QCOMPARE(study.ProposedName(study.saveStepsButton),
                 QStringLiteral("шаги_фибоначчи_0,44_3"));
    }

    // Brent's method in the study window: its result, its steps with his rule words and his
    // points x, w, v and u, the parabola through x, w, v on a parabolic step.
    void brentsStepsAreShownWithTheirRules() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        // Brent's method has no column in the main window, so any column opens the study and the
        // method is selected there.
        Open(1);
        StudyWindow& study = *Study();
        // at Eps 0,01 on [0,44; 3]: u within Eps of 1 in 8 steps, 9 evaluations
        QCOMPARE(study.resultsTable->item(5, 0)->text(), QStringLiteral("Метод Брента"));
        QCOMPARE(study.resultsTable->item(5, 1)->text(), QStringLiteral("1,00"));
        QCOMPARE(study.resultsTable->item(5, 3)->text(), QStringLiteral("8"));
        QCOMPARE(study.resultsTable->item(5, 4)->text(), QStringLiteral("b − a < Eps"));
        // One evaluation for the first point and one for each of the 8 steps make 9.
        QVERIFY(study.resultsTable->item(5, 0)->toolTip().contains(
            QStringLiteral("вычислений J: 9, J′: 0, J″: 0")));
        study.SelectMethod(5);
        QCOMPARE(study.StepCount(), 9);
        const QAbstractItemModel& steps = *study.stepsTable->model();
        // The method has columns of its own, for its points x, w, v and u and their values. A
        // missing one is named in the failure.
        for (const QString& header :
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("u"), QStringLiteral("J(u)"),
              QStringLiteral("x"), QStringLiteral("J(x)"), QStringLiteral("w"),
              QStringLiteral("J(w)"), QStringLiteral("v"), QStringLiteral("J(v)")})
            QVERIFY2(ColumnOf(steps, header) >= 0, qPrintable(header));
        // Row 0 is the start, so a row's number is its step's number. Steps 1 and 6 are
        // golden-section steps and step 3 is a parabolic one, which the plot is checked against
        // below.
        QCOMPARE(steps.index(1, 1).data().toString(), QStringLiteral("золотое сечение"));
        QCOMPARE(steps.index(3, 1).data().toString(), QStringLiteral("парабола"));
        QCOMPARE(steps.index(6, 1).data().toString(), QStringLiteral("золотое сечение"));
        QCOMPARE(study.currentStepLabel->text(), QStringLiteral("шаг 0 из 8: начало"));
        study.GoToStep(3);
        QCOMPARE(study.currentStepLabel->text(), QStringLiteral("шаг 3 из 8: парабола"));
        QVERIFY(ItemTexts(*study.plotJ).contains(QStringLiteral("парабола через x, w, v")));
        study.GoToStep(6);
        QCOMPARE(study.currentStepLabel->text(), QStringLiteral("шаг 6 из 8: золотое сечение"));
        // The parabola must go when the step shown is not a parabolic one. A label left over from
        // step 3 would be found here.
        QVERIFY(!ItemTexts(*study.plotJ).contains(QStringLiteral("парабола через x, w, v")));
        bool drawn = false;
        for (int i = 0; i < study.convergencePlot->graphCount(); ++i)
            drawn = drawn || study.convergencePlot->graph(i)->name().startsWith(
                                 QStringLiteral("Метод Брента: "));
        QVERIFY(drawn);
        QCOMPARE(study.ProposedName(study.saveStepsButton), QStringLiteral("шаги_брент_0,44_3"));
    }

    // Buttons, slider, table and player all move one position. Each part moves it in one way and
    // reads it back from the others.
    void stepping() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        // The start counts as position 0, so 12 steps make 13 positions and the last is 12.
        QCOMPARE(study.StepCount(), 13);
        QCOMPARE(study.currentStepLabel->text(), QStringLiteral("шаг 0 из 12: начало"));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        QCOMPARE(study.Step(), 3);
        QCOMPARE(study.currentStepLabel->text(),
                 QStringLiteral("шаг 3 из 12: J(x1) > J(x2): a := x1"));
        QCOMPARE(study.stepsTable->currentIndex().row(), 3);
        QCOMPARE(study.stepSlider->value(), 3);
        QTest::mouseClick(study.backButton, Qt::LeftButton);
        QCOMPARE(study.currentStepLabel->text(),
                 QStringLiteral("шаг 2 из 12: J(x1) < J(x2): b := x2"));
        QTest::mouseClick(study.lastButton, Qt::LeftButton);
        QCOMPARE(study.currentStepLabel->text(),
                 QStringLiteral("шаг 12 из 12: J(x1) > J(x2): a := x1"));
        QVERIFY(!study.forwardButton->isEnabled());
        QTest::mouseClick(study.firstButton, Qt::LeftButton);
        QCOMPARE(study.Step(), 0);
        QVERIFY(!study.backButton->isEnabled());
        study.stepSlider->setValue(5);
        QCOMPARE(study.Step(), 5);
        QCOMPARE(study.stepsTable->currentIndex().row(), 5);
        // The click goes to the viewport at the place of row 7, as a user's would, and so tests
        // the way from the table to the step.
        const QRect row = study.stepsTable->visualRect(study.stepsTable->model()->index(7, 0));
        QTest::mouseClick(study.stepsTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          row.center());
        QCOMPARE(study.Step(), 7);
        QCOMPARE(study.stepSlider->value(), 7);

        // The last entry of the speed list, which keeps the waits for the player short.
        study.speedBox->setCurrentIndex(study.speedBox->count() - 1);
        QTest::mouseClick(study.playButton, Qt::LeftButton);
        QCOMPARE(study.playButton->text(), QStringLiteral("Пауза"));
        // Waits for a step reached and not for a time: the player started at step 7, so 9 shows
        // that it moved more than once.
        QTRY_VERIFY_WITH_TIMEOUT(study.Step() >= 9, kPlayerWait);
        QTest::mouseClick(study.playButton, Qt::LeftButton);
        QCOMPARE(study.playButton->text(), QStringLiteral("Пуск"));
        // Read after the pause, since the player may have moved on between the wait above and the
        // click.
        const int paused = study.Step();
        // At five steps a second a step takes 200 ms, so a player that had not stopped would have
        // moved twice in this time.
        QTest::qWait(450);
        QCOMPARE(study.Step(), paused);
        QTest::mouseClick(study.playButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(study.Step(), 12, kPlayerWait);
        // Reaching the last step ends the play by itself, and the button must offer to start again
        // without a click.
        QTRY_COMPARE(study.playButton->text(), QStringLiteral("Пуск"));

        study.methodBox->setCurrentIndex(3);
        QCOMPARE(study.MethodIndex(), 3);
        QCOMPARE(study.Step(), 0);
        // Seven positions although the line below counts only two steps: the reductions before
        // Newton's start and the stop have rows of their own.
        QCOMPARE(study.StepCount(), 7);
        QTest::mouseClick(study.lastButton, Qt::LeftButton);
        QCOMPARE(study.currentStepLabel->text(),
                 QStringLiteral("шаг 2 из 2: остановка: |J′(u)| ≤ Eps"));
        QTest::mouseClick(study.firstButton, Qt::LeftButton);
        QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        // The second position is still "шаг 0 из 2", because a reduction of the segment is no step
        // of Newton's method.
        QCOMPARE(study.currentStepLabel->text(),
                 QStringLiteral("шаг 0 из 2: сокращение 1: J(x1) < J(x2): b := x2"));
    }

    void stepsAreTheTrace_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("message");
        // the minimiser of J on the segment searched
        QTest::addColumn<double>("minimiser");
        // With J = u⁵ − (2/3)u³ − 3u + 6, J′ = 5u⁴ − 2u² − 3 is 0 at u = 1. On a segment that
        // holds 1 the minimiser is therefore 1.
        QTest::newRow("[0, 3]") << "0"
                                << "3"
                                << "" << 1.0;
        // At 2 J′ is 80 − 8 − 3 = 69, and it grows from there. J increases on the whole segment,
        // and its left end is the minimiser.
        QTest::newRow("[2, 3]: u outside") << "2"
                                           << "3"
                                           << "" << 2.0;
        // The run ends in a message, yet the steps made before the fault are compared all the
        // same.
        QTest::newRow("[1, 2]: a fault") << "1"
                                         << "2"
                                         << "Ошибка! Данные некорректны. Повторите ввод." << 1.0;
        QTest::newRow("[0, 1e6]: a long start-up") << "0"
                                                   << "1e6"
                                                   << "" << 1.0;
        QTest::newRow("[0,9; 1,2]: start-up tests left out") << "0,9"
                                                             << "1,2"
                                                             << "" << 1.0;
        // Doubles of this size lie 2⁻⁵ = 0,03125 apart, so the two texts are read as neighbours,
        // at 0,03125 and 0,0625 after the whole number. No double lies between them. J increases
        // there, so the left end is the minimiser.
        QTest::newRow("the parabolas' guard") << "144276194791376,03"
                                              << "144276194791376,06"
                                              << "" << 144276194791376.03;
    }
    // Each method's table is compared with the trace line by line, then its row in "Итоги" with
    // the main table and with the closing line of the trace.
    void stepsAreTheTrace() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, message);
        QFETCH(double, minimiser);
        form->edt_a->setText(a);
        form->edt_b->setText(b);
        // Run() would swallow the message, so the search is started here with an answerer whose
        // messages can be read.
        const PopupAnswerer answerer;
        QTest::mouseClick(form->btnRun, Qt::LeftButton);
        QCOMPARE(answerer.messages, message.isEmpty() ? QStringList() : QStringList{message});
        Open(1);
        StudyWindow& study = *Study();
        const QMap<QString, QStringList> blocks = TraceBlocks(a, b);
        // An empty map means that the program did not start or printed no headings. It is checked
        // first, so that this is not mistaken for methods without steps.
        QVERIFY(!blocks.isEmpty());
        for (int method = 0; method < kStudyMethods; ++method) {
            const QString header = study.methodBox->itemText(method);
            // The model is the same object for each method but is filled anew, so rows and columns
            // are read only after this.
            study.methodBox->setCurrentIndex(method);
            const QAbstractItemModel& steps = *study.stepsTable->model();
            const QStringList trace = blocks.value(header);
            // A method that did not run, as one after a fault, has no block in the trace and must
            // have no rows either.
            QCOMPARE(steps.rowCount() == 0, trace.isEmpty());
            if (trace.isEmpty())
                continue;
            // The last line of a block is the closing one, with the result and the counts, and has
            // no row in the table.
            QCOMPARE(steps.rowCount(), trace.size() - 1);
            for (int row = 0; row < steps.rowCount(); ++row) {
                CompareRowWithTrace(steps, row, trace[row], AllMethods()[method].id, minimiser);
                // A failed comparison returned only from the helper. Without this check the loop
                // would go on over all the rows, and the failure would not say which line it was.
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(trace[row]));
            }
            // the result, as the main table shows it, and the closing line's numbers
            for (int cell = 1; cell <= 3 && method + 1 < kGridColumns; ++cell)
                QCOMPARE(study.resultsTable->item(method, cell)->text(),
                         form->MainStringGrid->item(cell, method + 1)->text());
            // The tooltip of the method's name holds the closing numbers with all their digits;
            // the cells of the row are rounded.
            const QString closing = study.resultsTable->item(method, 0)->toolTip();
            const QString last = trace.last();
            if (last.contains(QStringLiteral("u=")))
                QVERIFY(closing.contains(
                    QStringLiteral("u = ") +
                    last.section(QStringLiteral("u="), 1).section(',', 0, 0).replace('.', ',')));
            // Cuts the number between "вычислений J: " and the next comma and puts the words back
            // in front. The number is thus looked for with its label and cannot match another one.
            QVERIFY(closing.contains(last.section(QStringLiteral("вычислений J: "), 1)
                                         .section(',', 0, 0)
                                         .prepend(QStringLiteral("вычислений J: "))));
            // Both sides are true or both false: the note stands in the table exactly when the
            // trace ends with it.
            QCOMPARE(study.resultsTable->item(method, 7)->text() == QStringLiteral("u вне отрезка"),
                     last.endsWith(QStringLiteral("; u вне отрезка")));
        }
    }

    void faultIsMarkedWithItsStep() {
        Run(QStringLiteral("1"), QStringLiteral("2"));
        Open(1);
        StudyWindow& study = *Study();
        QCOMPARE(study.resultsTable->item(0, 7)->text(), QString());
        // Three cases in one run: the first method ends well, the third faults at its first step,
        // and the fourth, which comes after it, is not run.
        QCOMPARE(study.resultsTable->item(2, 7)->text(),
                 QStringLiteral("сбой на шаге 1: недопустимая операция"));
        QCOMPARE(study.resultsTable->item(3, 7)->text(), QStringLiteral("не выполнялся"));
        // The rate column gives the reason in place of a number for the method that faulted, and
        // stays empty for the one that did not run.
        QCOMPARE(study.resultsTable->item(2, 5)->text(),
                 QStringLiteral("—: сбой на шаге 1: недопустимая операция"));
        QCOMPARE(study.resultsTable->item(3, 5)->text(), QString());
        study.methodBox->setCurrentIndex(2);
        QTest::mouseClick(study.lastButton, Qt::LeftButton);
        // The line keeps the text of the last step that was made and adds the fault after it.
        QVERIFY(study.currentStepLabel->text().endsWith(
            QStringLiteral("; затем сбой на шаге 1: недопустимая операция")));
    }

    // The observed rates in "Итоги" and in the legend, against the trace's own numbers: the
    // segment's length per evaluation for halving and the golden section, the parabolas' x3 - x1
    // per step over their steps with x2 = x3, Newton's order from the last three errors; the
    // Fibonacci method's L over its whole run, 1/F_13 with its last step keeping [x1; b]; Brent's
    // length per evaluation after its first point.
    void ratesOnZeroThree() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(1);
        const QMap<QString, QStringList> blocks =
            TraceBlocks(QStringLiteral("0"), QStringLiteral("3"));
        const auto header = [&](int column) {
            return form->MainStringGrid->item(0, column)->text();
        };
        // The mean factor per evaluation: (last L / first L) to the power 1 / (evaluations − those
        // at the start). The last step is the line before the closing one. The evaluations
        // subtracted are those that shorten nothing yet: none for halving, two for the golden
        // section, one for Brent's method.
        const auto lengthRate = [&](const QString& method, int evaluationsAtStart) {
            const QStringList& lines = blocks[method];
            const QString& closing = lines.last();
            const double evaluations = Field(closing, QStringLiteral("вычислений J: "));
            return std::pow(Field(lines[lines.size() - 2], QStringLiteral("L=")) /
                                Field(lines.first(), QStringLiteral("L=")),
                            1 / (evaluations - evaluationsAtStart));
        };
        // Collects the lengths of the steps where x2 = x3 only, as the others do not halve the
        // length. n lengths have n − 1 ratios between them, which gives the root taken.
        const auto halvedLength = [&] {
            QList<double> lengths;
            for (const QString& line : blocks[header(3)])
                if (line.startsWith(QStringLiteral("  шаг")) &&
                    Field(line, QStringLiteral(" x2=")) == Field(line, QStringLiteral(" x3=")))
                    lengths << Field(line, QStringLiteral("L="));
            return std::pow(lengths.last() / lengths.first(), 1.0 / (lengths.size() - 1));
        };
        // The order from three errors in a row: log(e₃/e₂) / log(e₂/e₁). The closing, stop and
        // check lines give no new iterate and are skipped.
        const auto order = [&](int column) {
            QList<double> errors;
            for (const QString& line : blocks[header(column)]) {
                if (line.startsWith(QStringLiteral("  итог")) ||
                    line.contains(QStringLiteral("остановка")) ||
                    line.contains(QStringLiteral("проверка")))
                    continue;
                const double error = std::fabs(Field(line, QStringLiteral(" | u=")) - 1);
                // An error equal to the one before is left out: their ratio of 1 has the logarithm
                // 0, which would make the order 0 or divide by 0.
                if (errors.isEmpty() || errors.last() != error)
                    errors << error;
            }
            const qsizetype n = errors.size();
            return std::log(errors[n - 1] / errors[n - 2]) /
                   std::log(errors[n - 2] / errors[n - 3]);
        };
        const auto text = [](double value, int decimals) {
            return QString::number(value, 'f', decimals).replace('.', ',');
        };
        // In the order of the window's methods. All but the Fibonacci rate are computed here from
        // the trace; that one is the fixed 1/377 ≈ 0,00265.
        const QStringList rates = {
            QStringLiteral("сжатие отрезка за вычисление: ") + text(lengthRate(header(1), 0), 3),
            QStringLiteral("сжатие отрезка за вычисление: ") + text(lengthRate(header(2), 2), 3),
            QStringLiteral("сжатие x3 − x1 за шаг при x2 = x3: ") + text(halvedLength(), 3),
            QStringLiteral("порядок: ") + text(order(4), 2),
            QStringLiteral("сжатие отрезка за прогон: 0,00265"),
            QStringLiteral("сжатие отрезка за вычисление: ") +
                text(lengthRate(QStringLiteral("Метод Брента"), 1), 3),
        };
        const QStringList theories = {
            QStringLiteral("1/√2 ≈ 0,707"),
            QStringLiteral("(√5 − 1)/2 ≈ 0,618"),
            QStringLiteral("1/2 за шаг при x2 = x3"),
            QStringLiteral("порядок 2 у простого минимума"),
            QStringLiteral("1/F₁₃ = 1/377 ≈ 0,00265; с δ: 0,00304"),
            QStringLiteral("сверхлинейно у парабол; золотой шаг (√5 − 1)/2 ≈ 0,618"),
        };
        // Written out as numbers too: a change that moved the trace and the window alike would
        // pass the comparison between them, but not this one.
        QCOMPARE(rates[0], QStringLiteral("сжатие отрезка за вычисление: 0,714"));
        QCOMPARE(rates[2], QStringLiteral("сжатие x3 − x1 за шаг при x2 = x3: 0,500"));
        QCOMPARE(rates[3], QStringLiteral("порядок: 1,90"));
        // (0,0076776675656804461/2,56)^(1/8): faster than the golden section's 0,618
        QCOMPARE(rates[5], QStringLiteral("сжатие отрезка за вычисление: 0,484"));
        QTableWidget& results = *Study()->resultsTable;
        QCOMPARE(results.horizontalHeaderItem(5)->text(), QStringLiteral("Скорость"));
        QCOMPARE(results.horizontalHeaderItem(6)->text(), QStringLiteral("Теория"));
        QCOMPARE(results.horizontalHeaderItem(4)->text(), QStringLiteral("Причина остановки"));
        QCustomPlot& plot = *Study()->convergencePlot;
        // the six errors, the six lengths L, and the legend's entry for the lengths
        QCOMPARE(plot.graphCount(), 13);
        QCOMPARE(plot.legend->itemCount(), 7);
        for (int method = 0; method < kStudyMethods; ++method) {
            QCOMPARE(results.item(method, 5)->text(), rates[method]);
            QCOMPARE(results.item(method, 6)->text(), theories[method]);
            // The legend repeats the rate and the theory of the table, so the two places cannot
            // drift apart unnoticed.
            QCOMPARE(plot.graph(method)->name(),
                     Study()->methodBox->itemText(method) + QStringLiteral(": ") + rates[method] +
                         QStringLiteral(" (теория: ") + theories[method] + ')');
        }
        QCOMPARE(plot.yAxis->scaleType(), QCPAxis::stLogarithmic);
        // the points: |u - 1| after the evaluations so far, the golden section's first after two
        QCOMPARE(plot.graph(1)->data()->at(0)->key, 2.0);
        // The first point returned is the middle of [0,44; 3], (0,44 + 3) / 2 = 1,72, and |1,72 −
        // 1| = 0,72.
        QCOMPARE(plot.graph(1)->data()->at(0)->value, 0.72);
        QCOMPARE(plot.graph(0)->data()->size(), 10);
    }

    // On [2; 3] J increases: the errors are from 2, and Newton's one step leaves the segment,
    // which gives no order.
    void resultsOnTwoThree() {
        Run(QStringLiteral("2"), QStringLiteral("3"));
        Open(4);
        StudyWindow& study = *Study();
        QTableWidget& results = *study.resultsTable;
        // Newton's iterate is outside the segment from its first step on, so the cell says that,
        // after a dash, instead of giving an order.
        QCOMPARE(results.item(3, 5)->text(), QStringLiteral("—: u вне отрезка с шага 1"));
        QVERIFY(results.item(3, 5)->text().startsWith(QStringLiteral("—")));
        QCOMPARE(results.item(2, 5)->text(), QStringLiteral("—: u вне отрезка с шага 1"));
        QCOMPARE(results.item(0, 5)->text(), QStringLiteral("сжатие отрезка за вычисление: 0,713"));
        QCOMPARE(results.item(3, 4)->text(), QStringLiteral("u − a ≤ Eps"));
        const QAbstractItemModel& steps = *study.stepsTable->model();
        const int error = ColumnOf(steps, QStringLiteral("|u − u*|"));
        QVERIFY(error > 0);
        // The header's tooltip tells which point the errors are measured from, here 2 and not the
        // 1 of other segments.
        QCOMPARE(steps.headerData(error, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("u* = 2: левый конец отрезка, J на нём возрастает"));
        // Newton's start 2.5 and its one step to 1.6297572437453438
        QCOMPARE(steps.index(0, error).data().toString(), QStringLiteral("0,5"));
        // |1,6297572437453438 − 2| = 0,3702427…, which is 0,370243 at 6 digits. Row 4 holds the
        // one step, as the rows between it and the start belong to what comes before the step.
        QCOMPARE(steps.index(4, error).data().toString(), QStringLiteral("0,370243"));
        study.methodBox->setCurrentIndex(0);
        // The column is looked up again, since the table of another method has other columns
        // before it.
        QCOMPARE(steps.index(0, ColumnOf(steps, QStringLiteral("|u − u*|"))).data().toString(),
                 QStringLiteral("0,5"));
        QCOMPARE(study.convergencePlot->yAxis->label(), QStringLiteral("|u − u*|"));
        QCOMPARE(study.convergencePlot->graph(0)->data()->at(0)->value, 0.5);
    }

    // The parabolas' steps with x2 = x3 halve x3 - x1: Lₖ₊₁/Lₖ shows 0,5 in each of them.
    void parabolasHalveTheirLength() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(3);
        const QAbstractItemModel& steps = *Study()->stepsTable->model();
        const int ratio = ColumnOf(steps, QStringLiteral("Lₖ₊₁/Lₖ"));
        const int x2 = ColumnOf(steps, QStringLiteral("x2"));
        const int x3 = ColumnOf(steps, QStringLiteral("x3"));
        QStringList halved;
        // The ratio of a row compares its length with that of the row before, so it is the row
        // before that must have x2 = x3. The loop starts at 1, as the first row has none before
        // it.
        for (int row = 1; row < steps.rowCount(); ++row)
            if (steps.index(row - 1, x2).data(Qt::ToolTipRole) ==
                    steps.index(row - 1, x3).data(Qt::ToolTipRole) &&
                steps.index(row, 0).data().toString().startsWith(QStringLiteral("шаг")))
                halved << steps.index(row, ratio).data().toString();
        // Five such steps, each showing exactly 0,5. The tooltips were compared above because they
        // hold all the digits: the cells' 6 digits can agree where the numbers do not.
        QCOMPARE(halved, QStringList(5, QStringLiteral("0,5")));
        QCOMPARE(steps.index(3, ratio).data().toString(), QStringLiteral("0,0903711"));
    }

    // "Правило" beside "Шаг", in view as the window opens; "Итоги" with no text cut short.
    void tablesShowTheirTexts() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(3);
        StudyWindow& study = *Study();
        QCOMPARE(study.stepsTable->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Правило"));
        // The right edge of the rule column must lie within the viewport before anything is
        // scrolled.
        QVERIFY(study.stepsTable->columnViewportPosition(1) + study.stepsTable->columnWidth(1) <=
                study.stepsTable->viewport()->width());
        const QFontMetrics rules(study.stepsTable->font());
        // The text must be narrower than its column, as a longer one would be cut with an
        // ellipsis.
        for (int row = 0; row < study.stepsTable->model()->rowCount(); ++row)
            QVERIFY(rules.horizontalAdvance(
                        study.stepsTable->model()->index(row, 1).data().toString()) <
                    study.stepsTable->columnWidth(1));
        QTableWidget& results = *study.resultsTable;
        const QFontMetrics metrics(results.font());
        for (int row = 0; row < results.rowCount(); ++row)
            for (int column = 0; column < results.columnCount(); ++column)
                QVERIFY2(metrics.horizontalAdvance(results.item(row, column)->text()) <
                             results.columnWidth(column),
                         qPrintable(results.item(row, column)->text()));
        // all four rows in view
        QVERIFY(results.visualItemRect(results.item(3, 0)).bottom() <=
                results.viewport()->height());
    }

    void exportsAreReadable() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("step.png"));
        const QString svg = dir.filePath(QStringLiteral("step.svg"));
        const QString convergence = dir.filePath(QStringLiteral("convergence.svg"));
        const QString csv = dir.filePath(QStringLiteral("steps.csv"));
        // An empty text from an export means success; otherwise it is the reason of the failure.
        // The plots are exported before the call returns, while the steps are written by the
        // worker and waited for.
        QCOMPARE(study.ExportPlot(png), QString());
        QCOMPARE(study.ExportPlot(svg), QString());
        QCOMPARE(study.ExportConvergence(convergence), QString());
        QCOMPARE(StepsAndWait(study, csv), QString());
        // An extension that is no picture format must be refused and not written in some default
        // format.
        QVERIFY(!study.ExportPlot(dir.filePath(QStringLiteral("step.txt"))).isEmpty());
        const QImage image(png);
        QCOMPARE(image.size(), study.plotJ->size());
        QVERIFY(QSvgRenderer(svg).isValid());
        QVERIFY(QSvgRenderer(convergence).isValid());
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // A header, 13 positions and the empty piece after the last line break.
        QCOMPARE(lines.size(), 13 + 2);
        QCOMPARE(lines[0], QStringLiteral("method,step,rule,a,b,x1,J(x1),x2,J(x2),L,L(k+1)/L(k),u,"
                                          "|u-1|,e(k+1)/e(k),e(k+1)/e(k)^2"));
        // a value a field: L₁/L₀ = β, e₁ = 0.2310835055998655 and e₀ = 0.72
        QCOMPARE(lines[2],
                 QStringLiteral("\"Метод \"\"золотого сечения\"\"\",шаг 1,J(x1) < J(x2): b := x2,"
                                "0.44,2.022167011199731,1.0443340223994617,"
                                "3.3498901601583211,1.4178329888002692,"
                                "5.5759824185362081,1.582167011199731,0.6180339887498949,"
                                "1.2310835055998655,0.23108350559986546,"
                                "0.32094931333314647,0.44576293518492566"));
        // The start has no step before it and so no ratios. Its fields must be there all the same,
        // empty, or the columns of a reader would shift.
        QCOMPARE(lines[1].split(QLatin1Char(',')).size(), lines[0].split(QLatin1Char(',')).size());

        study.stepsTable->selectRow(1);
        // Adds row 2 to the row already selected, so the copy has two rows.
        study.stepsTable->selectionModel()->select(study.stepsTable->model()->index(2, 0),
                                                   QItemSelectionModel::Select |
                                                       QItemSelectionModel::Rows);
        QTest::keyClick(study.stepsTable, Qt::Key_C, Qt::ControlModifier);
        const QStringList copied = QApplication::clipboard()->text().split('\n');
        // Two rows and the empty piece after the last line break.
        QCOMPARE(copied.size(), 3);
        // One column fewer than the CSV file, which names the method in each line.
        QCOMPARE(copied[0].split('\t').size(), 14);
        // all the digits, with the regional separator, for a spreadsheet
        QVERIFY(copied[0].startsWith(
            QStringLiteral("шаг 1\tJ(x1) < J(x2): b := x2\t0,44\t2,022167011199731\t")));
        QVERIFY(copied[1].startsWith(QStringLiteral("шаг 2\t")));
        // The last four columns fit together: u gives the error 0,0710835, its ratio to the
        // 0,2310835 of the step before is 0,30761, and divided by the square of that error it is
        // 1,33116.
        QVERIFY(copied[1].endsWith(QStringLiteral("\t0,92891649440013457\t0,071083505599865426\t"
                                                  "0,30760960378950913\t1,3311620965373143")));
        // the table shows 6 significant digits
        const QAbstractItemModel& steps = *study.stepsTable->model();
        QCOMPARE(steps.index(2, ColumnOf(steps, QStringLiteral("x2"))).data().toString(),
                 QStringLiteral("1,04433"));
        QCOMPARE(steps.index(1, ColumnOf(steps, QStringLiteral("a"))).data().toString(),
                 QStringLiteral("0,44"));
        QCOMPARE(steps.index(2, ColumnOf(steps, QStringLiteral("Lₖ₊₁/Lₖ"))).data().toString(),
                 QStringLiteral("0,618034"));
    }

    // A picture says what it shows in its title; a PNG takes the size and resolution asked for.
    void exportsCarryTheirTitleSizeAndResolution() {
        StudyWindow& study = GoldenAtStep3();
        // The name holds method, segment and step for the plot. The convergence name has no
        // method, as it shows them all, and the name for the steps has no step.
        QCOMPARE(study.ProposedName(study.savePlotButton),
                 QStringLiteral("золотое-сечение_0,44_3_шаг-3"));
        QCOMPARE(study.ProposedName(study.saveConvergenceButton),
                 QStringLiteral("сходимость_0,44_3"));
        QCOMPARE(study.ProposedName(study.saveStepsButton),
                 QStringLiteral("шаги_золотое-сечение_0,44_3"));
        QCOMPARE(study.PlotTitle(),
                 QStringLiteral("Метод \"золотого сечения\" на [0,44; 3], шаг 3 из 12: J(x1) > "
                                "J(x2): a := x1"));
        QCOMPARE(study.ConvergenceTitle(),
                 QStringLiteral("Сходимость методов на [0,44; 3]: |u − 1| по числу вычислений"));

        QTemporaryDir dir;
        const QString slide = dir.filePath(QStringLiteral("slide.png"));
        // The options are the size in pixels and the resolution in dots per inch.
        QCOMPARE(study.ExportPlot(slide, {QSize(1920, 1080), 144}), QString());
        const QImage image(slide);
        QCOMPARE(image.size(), QSize(1920, 1080));
        // An image keeps its resolution per metre: 144 / 0,0254 = 5669,3, stored as 5669.
        QCOMPARE(image.dotsPerMeterX(), 5669);
        QCOMPARE(image.dotsPerMeterY(), 5669);

        // as on the screen: the convergence with its legend under it
        const QString small = dir.filePath(QStringLiteral("convergence.png"));
        QCOMPARE(study.ExportConvergence(small), QString());
        QCOMPARE(QImage(small).size(),
                 QSize(study.convergencePlot->width(),
                       study.convergencePlot->height() + study.convergenceLegend->height()));

        // Exports to the name given and returns the SVG's text. The inner lambdas are there for
        // the plain return in QCOMPARE and QVERIFY, which does not compile in a lambda that
        // returns a QString.
        const auto svgText = [&](const QString& name, auto exportTo) {
            const QString path = dir.filePath(name);
            [&] { QCOMPARE(exportTo(path), QString()); }();
            QFile file(path);
            [&] { QVERIFY(file.open(QIODevice::ReadOnly)); }();
            return QString::fromUtf8(file.readAll());
        };
        const QString plot = svgText(QStringLiteral("plot.svg"),
                                     [&](const QString& path) { return study.ExportPlot(path); });
        // in lines as wide as the picture
        QVERIFY(plot.contains(QStringLiteral(">Метод &quot;золотого сечения&quot; на [0,44; 3],")));
        // The title is broken into lines, each a text element of its own. Its beginning and its
        // end are therefore looked for separately.
        QVERIFY(plot.contains(QStringLiteral("a := x1</text>")));
        const QString convergence =
            svgText(QStringLiteral("convergence.svg"),
                    [&](const QString& path) { return study.ExportConvergence(path); });
        QVERIFY(convergence.contains(QStringLiteral("Сходимость методов на [0,44; 3]")));
        // the legend in it (each entry's head, before signs that another font may draw)
        for (const QString& entry : LegendEntries(*study.convergencePlot))
            if (entry.startsWith(QStringLiteral("Метод")))
                QVERIFY2(
                    convergence.contains(entry.section(QLatin1Char(':'), 0, 0).toHtmlEscaped()),
                    qPrintable(entry));
        // the window's plots as they were
        QCOMPARE(study.plotJ->plotLayout()->elementCount(), 1);
        // An export puts a title, and for the convergence the legend, into the picture. The plot
        // on the screen must have neither afterwards: its layout has one element again, and its
        // own legend is hidden.
        QCOMPARE(study.convergencePlot->plotLayout()->elementCount(), 1);
        QVERIFY(!study.convergencePlot->legend->visible());
        QVERIFY(study.convergenceLegend->isVisible());
        QVERIFY(!study.ExportPlot(dir.filePath(QStringLiteral("plot.txt"))).isEmpty());
    }

    // The save dialog opens in the folder saved into last with a name that says what is saved;
    // a PNG then asks for its size and resolution.
    void saveDialogsProposeAndAsk() {
        StudyWindow& study = GoldenAtStep3();
        QTemporaryDir dir;
        QStringList proposed;
        QStringList folders;
        const QString slide = dir.filePath(QStringLiteral("slide.png"));
        // A timer of the test's own, since it reads the proposed name and the folder before
        // answering. It is declared after the variables that its lambda uses, so it is destroyed,
        // and its connection with it, before they are.
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
                // Read before the path is typed, since typing replaces the proposed name.
                proposed << QFileInfo(dialog->selectedFiles().value(0)).fileName();
                folders << dialog->directory().absolutePath();
                // The first dialog is for the picture and the second for the steps; the count of
                // names kept so far tells them apart.
                TypePath(*dialog,
                         proposed.size() == 1 ? slide : dir.filePath(QStringLiteral("s.csv")));
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* sizes = qobject_cast<PictureSizeDialog*>(modal);
                       sizes && sizes->isVisible()) {
                // Unless changed, a picture has the size of the plot on the screen.
                QCOMPARE(sizes->Options().size, study.plotJ->size());
                sizes->presetBox->setCurrentIndex(
                    sizes->presetBox->findText(QStringLiteral("1920 × 1080 (слайд)")));
                sizes->resolutionBox->setCurrentIndex(2);
                sizes->accept();
            }
        });
        answerer.start(5);
        QTest::mouseClick(study.savePlotButton, Qt::LeftButton);
        QTest::mouseClick(study.saveStepsButton, Qt::LeftButton);
        // The click on the steps button returns when the dialog has closed, while the worker may
        // still be writing. The answerer keeps running meanwhile.
        QVERIFY(WaitUntilIdle(study));
        answerer.stop();
        QCOMPARE(proposed, (QStringList{QStringLiteral("золотое-сечение_0,44_3_шаг-3.png"),
                                        QStringLiteral("шаги_золотое-сечение_0,44_3.csv")}));
        // The second dialog opened where the first one saved, although nothing in it had been
        // chosen yet.
        QCOMPARE(folders.value(1), QDir(dir.path()).absolutePath());
        const QImage image(slide);
        QCOMPARE(image.size(), QSize(1920, 1080));
        // The third resolution in the list is 192 dots per inch: 192 / 0,0254 = 7559,06, stored as
        // 7559.
        QCOMPARE(image.dotsPerMeterX(), 7559);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("s.csv"))));
    }

    void pictureSizes() {
        PictureSizeDialog sizes(QSize(500, 300));
        QCOMPARE(sizes.Options().size, QSize(500, 300));
        QCOMPARE(sizes.Options().dotsPerInch, 96);
        // A preset fills in both sides of the size.
        sizes.presetBox->setCurrentIndex(1);
        QCOMPARE(sizes.Options().size, QSize(1920, 1080));
        // 1280 beside the height of 1080 left by the preset is no size in the list, so the box
        // says "свой". With the height 720 set next, the pair is a preset again and the box finds
        // it.
        sizes.widthBox->setValue(1280);
        QCOMPARE(sizes.presetBox->currentText(), QStringLiteral("свой"));
        sizes.heightBox->setValue(720);
        QCOMPARE(sizes.presetBox->currentText(), QStringLiteral("1280 × 720 (HD)"));
        sizes.resolutionBox->setCurrentIndex(3);
        QCOMPARE(sizes.Options().dotsPerInch, 300);
        for (QWidget* control :
             {static_cast<QWidget*>(sizes.presetBox), static_cast<QWidget*>(sizes.widthBox),
              static_cast<QWidget*>(sizes.heightBox), static_cast<QWidget*>(sizes.resolutionBox)})
            QVERIFY(!control->accessibleName().isEmpty());
    }

    void aFailedExportLeavesWhatWasThere_data() {
        QTest::addColumn<QString>("exported");
        QTest::addColumn<QString>("failure");
        // Four exports by four failures make 16 rows, so every way of writing meets every failure.
        for (const char* name : {"plot.png", "plot.svg", "convergence.svg", "steps.csv"})
            for (const char* failure :
                 {"the disk fills", "the folder is a file", "a folder", "a file not to write"})
                QTest::addRow("%s, %s", name, failure) << name << failure;
    }
    void aFailedExportLeavesWhatWasThere() {
        QFETCH(QString, exported);
        QFETCH(QString, failure);
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QTemporaryDir dir;
        // Its 32 bytes are below the limit of 100 set later, and the bytes are what the file must
        // still hold after the failure.
        const QByteArray old = "a good file of 32 bytes, kept.\n\n";
        QString path = dir.filePath(exported);
        QString reason;
        // The path goes through a file as if it were a folder, so nothing can be opened under it.
        // The reason is the system's own text for the error, in the language the process runs in.
        if (failure == QLatin1String("the folder is a file")) {
            Write(dir.filePath(QStringLiteral("folder")), old);
            path = dir.filePath(QStringLiteral("folder/") + exported);
            reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));
        } else if (failure == QLatin1String("a file not to write")) {
            // Root may write a file whatever its permissions, so the export would succeed and
            // there would be no failure to test.
            if (geteuid() == 0)
                QSKIP("permissions do not hold root back");
            Write(path, old);
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            reason = QString::fromLocal8Bit(std::strerror(EACCES));
        } else if (failure == QLatin1String("a folder")) {
            QVERIFY(QDir(dir.path()).mkdir(exported));
            reason = QStringLiteral("не обычный файл");
        } else {
            Write(path, old);
            reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        }
        // Taken before the export, to show afterwards that no temporary file was left and nothing
        // was removed.
        const QStringList before = Entries(dir.path());
        QString error;
        {
            // The limit covers the export alone. Being a setting of the process it binds the
            // worker thread too, and StepsAndWait returns only after the worker has ended, so the
            // limit is still on while it writes. In the other cases the limit is infinite and
            // changes nothing.
            const FileSizeLimit limit(failure == QLatin1String("the disk fills") ? 100
                                                                                 : RLIM_INFINITY);
            QVERIFY(limit.Set());
            error = exported.startsWith(QLatin1String("steps")) ? StepsAndWait(study, path)
                    : exported.startsWith(QLatin1String("convergence"))
                        ? study.ExportConvergence(path)
                        : study.ExportPlot(path);
        }
        QCOMPARE(error, QStringLiteral("не записать ") + path + QStringLiteral(": ") + reason);
        QCOMPARE(Entries(dir.path()), before);
        // Where the target was a folder it must still be there and empty. Where the path went
        // through a file, it is that file whose bytes are compared.
        if (failure == QLatin1String("a folder"))
            QCOMPARE(Entries(path), QStringList());
        else
            QCOMPARE(Contents(failure == QLatin1String("the folder is a file")
                                  ? dir.filePath(QStringLiteral("folder"))
                                  : path),
                     old);
    }

    void exportsOntoAFifoWriteItAsItIs() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QTemporaryDir dir;
        // An export to an ordinary file first, as the bytes to compare the FIFO's with.
        const QString plain = dir.filePath(QStringLiteral("plain.csv"));
        QCOMPARE(StepsAndWait(study, plain), QString());
        const QByteArray steps = Contents(plain);
        QVERIFY(!steps.isEmpty());
        const QString fifo = dir.filePath(QStringLiteral("f.svg"));
        const QString fifoCsv = dir.filePath(QStringLiteral("f.csv"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(mkfifo(QFile::encodeName(fifoCsv).constData(), 0600), 0);
        const QString link = dir.filePath(QStringLiteral("l.svg"));
        // The link's target is relative, so it is resolved from the folder of the link and not
        // from the working directory.
        QVERIFY(QFile::link(QStringLiteral("f.svg"), link));
        // nobody reads: the window says so at once instead of waiting
        const QString noReader = QStringLiteral(": у канала нет читателя");
        // The message names the path as it was given, so through the link it has the link's name
        // and not that of the FIFO behind it.
        for (const QString& path : {fifo, link}) {
            QCOMPARE(study.ExportPlot(path), QStringLiteral("не записать ") + path + noReader);
            QCOMPARE(study.ExportConvergence(path),
                     QStringLiteral("не записать ") + path + noReader);
        }
        QCOMPARE(StepsAndWait(study, fifoCsv), QStringLiteral("не записать ") + fifoCsv + noReader);
        const QString report = dir.filePath(QStringLiteral("f.html"));
        QCOMPARE(mkfifo(QFile::encodeName(report).constData(), 0600), 0);
        QCOMPARE(ReportAndWait(study, report), QStringLiteral("не записать ") + report + noReader);
        // Still FIFOs: an export that wrote a new file and renamed it over the name would have
        // replaced them, and the link as well.
        QVERIFY(IsFifo(report));
        QVERIFY(IsFifo(fifo));
        QVERIFY(IsFifo(fifoCsv));
        QCOMPARE(QFileInfo(link).symLinkTarget(), fifo);
        // a reader gets the whole export, and the FIFO stays
        {
            // The reader is opened before the export starts, or the export would find none and
            // give up as above. It reads on a thread of its own, since a FIFO holds a limited
            // amount and a writer waits once it is full.
            FifoDrain reader(fifoCsv);
            QVERIFY(reader.Opened());
            QCOMPARE(StepsAndWait(study, fifoCsv), QString());
            // Finish waits for the end of the data, so what is compared is the whole export and
            // not what has arrived so far.
            QCOMPARE(reader.Finish(), steps);
        }
        {
            FifoDrain reader(fifo);
            QVERIFY(reader.Opened());
            QCOMPARE(study.ExportPlot(link), QString());
            QVERIFY(QSvgRenderer(reader.Finish()).isValid());
        }
        QVERIFY(IsFifo(fifo));
        QVERIFY(IsFifo(fifoCsv));
        // The two FIFOs for steps and plot, the report's, the link and the plain file: no export
        // left a temporary file beside them.
        QCOMPARE(
            Entries(dir.path()),
            (QStringList{QStringLiteral("f.csv"), QStringLiteral("f.html"), QStringLiteral("f.svg"),
                         QStringLiteral("l.svg"), QStringLiteral("plain.csv")}));
    }

    void anExportThroughALinkReplacesTheFileAndKeepsTheLink() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.csv"));
        QCOMPARE(StepsAndWait(study, plain), QString());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kept")));
        const QString target = dir.filePath(QStringLiteral("kept/steps.csv"));
        // Content that no export writes, so the comparison with the plain file below shows that it
        // was replaced.
        Write(target, "an old export, to be replaced");
        const QString link = dir.filePath(QStringLiteral("steps.csv"));
        QVERIFY(QFile::link(QStringLiteral("kept/steps.csv"), link));
        QCOMPARE(StepsAndWait(study, link), QString());
        // Writing over the name itself would have put a regular file in place of the link and left
        // the target old.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QCOMPARE(Contents(target), Contents(plain));
        // Both folders are listed, as a temporary file could be left beside the target or beside
        // the link.
        QCOMPARE(Entries(dir.path() + QStringLiteral("/kept")),
                 QStringList{QStringLiteral("steps.csv")});
        QCOMPARE(Entries(dir.path()),
                 (QStringList{QStringLiteral("kept"), QStringLiteral("plain.csv"),
                              QStringLiteral("steps.csv")}));
    }

    void theDialogAddsTheChosenFormatsExtension_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("suffixes");
        const QStringList csv = {QStringLiteral("csv"), QStringLiteral("csv")};
        const QStringList png = {QStringLiteral("png"), QStringLiteral("png")};
        // The dialog for pictures starts with PNG, so its suffix changes only when SVG is chosen.
        const QStringList svg = {QStringLiteral("png"), QStringLiteral("svg")};
        QTest::newRow("steps, a number") << "steps"
                                         << "CSV (*.csv)"
                                         << "2"
                                         << "2.csv" << csv;
        QTest::newRow("steps, a number with commas")
            << "steps"
            << "CSV (*.csv)"
            << "144276194791376,060,64968837948164126"
            << "144276194791376,060,64968837948164126.csv" << csv;
        // A point in the name does not make an extension: ".b" is none that the export knows, so
        // ".csv" is added after it.
        QTest::newRow("steps, a point inside") << "steps"
                                               << "CSV (*.csv)"
                                               << "a.b"
                                               << "a.b.csv" << csv;
        QTest::newRow("steps, a picture's extension") << "steps"
                                                      << "CSV (*.csv)"
                                                      << "steps.svg"
                                                      << "steps.svg.csv" << csv;
        // The extension counts in capitals too, and the name is kept as typed.
        QTest::newRow("steps, its own extension") << "steps"
                                                  << "CSV (*.csv)"
                                                  << "steps.CSV"
                                                  << "steps.CSV" << csv;
        QTest::newRow("plot, PNG") << "plot"
                                   << "PNG (*.png)"
                                   << "2,5"
                                   << "2,5.png" << png;
        QTest::newRow("plot, SVG chosen") << "plot"
                                          << "SVG (*.svg)"
                                          << "plot"
                                          << "plot.svg" << svg;
        // PNG is the chosen type, but the name typed ends in the other picture format. The name
        // wins, and an SVG is written.
        QTest::newRow("plot, SVG by its name") << "plot"
                                               << "PNG (*.png)"
                                               << "plot.svg"
                                               << "plot.svg" << png;
        QTest::newRow("convergence, SVG chosen") << "convergence"
                                                 << "SVG (*.svg)"
                                                 << "0.5"
                                                 << "0.5.svg" << svg;
    }
    void theDialogAddsTheChosenFormatsExtension() {
        QFETCH(QString, button);
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QStringList, suffixes);
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QTemporaryDir dir;
        // Must live until the export has ended, as it answers the size dialog of a PNG and any
        // failure box after the save dialog.
        SaveDialogAnswerer answerer(filter, dir.filePath(typed));
        QTest::mouseClick(button == QLatin1String("steps")  ? study.saveStepsButton
                          : button == QLatin1String("plot") ? study.savePlotButton
                                                            : study.saveConvergenceButton,
                          Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QCOMPARE(answerer.messages, QStringList());
        QCOMPARE(answerer.suffixes, suffixes);
        // One file and nothing else in the folder, so the export under the extended name did not
        // also leave one under the typed name.
        QCOMPARE(Entries(dir.path()), QStringList{written});
        const QString path = dir.filePath(written);
        // The content is checked against the extension. The image is read as PNG by force, so
        // another format under that name would not pass.
        if (button == QLatin1String("steps"))
            QVERIFY(Contents(path).startsWith("method,step,rule,a,b,x1,J(x1),x2,J(x2),L,"));
        else if (written.endsWith(QLatin1String(".svg")))
            QVERIFY(QSvgRenderer(path).isValid());
        else
            QVERIFY(!QImage(path, "PNG").isNull());
    }

    void replacingAFileUnderTheAddedExtensionIsAsked_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("kept") << false;
        QTest::newRow("replaced") << true;
    }
    void replacingAFileUnderTheAddedExtensionIsAsked() {
        QFETCH(bool, replace);
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.b.csv"));
        Write(path, "old\n");
        // The name typed, "a.b", does not exist; the file that does is "a.b.csv". So the question
        // can come only after the extension has been added. The same answerer types the name and
        // answers the question.
        SaveDialogAnswerer answerer(QStringLiteral("CSV (*.csv)"),
                                    dir.filePath(QStringLiteral("a.b")),
                                    replace ? QMessageBox::Yes : QMessageBox::No);
        QTest::mouseClick(Study()->saveStepsButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(*Study()));
        // Exactly one question, and it gives the full name of the file that would be replaced.
        QCOMPARE(answerer.messages, QStringList{QStringLiteral("Файл ") + path +
                                                QStringLiteral(" уже есть. Заменить его?")});
        // The new content begins with the CSV header, so this is true exactly when the file was
        // replaced.
        QCOMPARE(Contents(path).startsWith("method,"), replace);
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("a.b.csv")});
    }

    void theDialogsFailureSaysWhy() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        QTemporaryDir dir;
        Write(dir.filePath(QStringLiteral("folder")), "a file\n");
        // The path leads through a file, so the export fails after the dialog has accepted the
        // name, and the reason comes in a message box that the answerer closes with OK.
        SaveDialogAnswerer answerer(QStringLiteral("CSV (*.csv)"),
                                    dir.filePath(QStringLiteral("folder/steps")));
        QTest::mouseClick(Study()->saveStepsButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(*Study()));
        QCOMPARE(answerer.messages,
                 QStringList{QStringLiteral("не записать ") + dir.filePath("folder/steps.csv") +
                             QStringLiteral(": ") +
                             QString::fromLocal8Bit(std::strerror(ENOTDIR))});
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("folder")});
    }

    void pathWithExtension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        // The row is named after the path and the suffix, so a failure tells which pair it was.
        const auto row = [](const char* path, const char* suffix, const char* expected) {
            QTest::addRow("%s as %s", path, suffix) << path << suffix << expected;
        };
        row("/d/2", "csv", "/d/2.csv");
        row("/d/144276194791376,060,64968837948164126", "csv",
            "/d/144276194791376,060,64968837948164126.csv");
        row("/d/1,5", "csv", "/d/1,5.csv");
        row("/d/2.5", "csv", "/d/2.5.csv");
        row("/d/a.b", "csv", "/d/a.b.csv");
        // A trailing point is used for the extension and not doubled.
        row("/d/a.", "csv", "/d/a.csv");
        // A point in the name of the folder does not count as the start of an extension.
        row("/d.x/steps", "csv", "/d.x/steps.csv");
        row("/d/steps.csv", "csv", "/d/steps.csv");
        row("/d/Steps.CSV", "csv", "/d/Steps.CSV");
        row("/d/steps.png", "csv", "/d/steps.png.csv");
        row("/d/steps.csv.txt", "csv", "/d/steps.csv.txt.csv");
        row("/d/plot", "png", "/d/plot.png");
        row("/d/plot", "svg", "/d/plot.svg");
        row("/d/0,5", "png", "/d/0,5.png");
        row("/d/plot.png", "png", "/d/plot.png");
        // Both picture extensions are kept whichever picture format was chosen, since either can
        // be written. For the CSV suffix a picture's extension is just a part of the name, as in
        // the row for steps.png.
        row("/d/plot.svg", "png", "/d/plot.svg");
        row("/d/plot.PNG", "svg", "/d/plot.PNG");
        row("/d/plot.csv", "png", "/d/plot.csv.png");
        row("plot", "svg", "plot.svg");
    }
    void pathWithExtension() {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QCOMPARE(PathWithExtension(path, suffix), expected);
    }

    void accessibleInRussian() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        const QList<QPair<QWidget*, QString>> names = {
            {study.methodBox, "Метод"},
            {study.plotJ, "График J"},
            {study.firstButton, "В начало"},
            {study.backButton, "Назад"},
            {study.forwardButton, "Вперёд"},
            {study.lastButton, "В конец"},
            {study.playButton, "Пуск"},
            {study.speedBox, "Скорость показа"},
            {study.stepSlider, "Шаг"},
            {study.stepsTable, "Шаги"},
            {study.convergencePlot, "Сходимость"},
            {study.resultsTable, "Итоги"},
            {study.fitButton, "Вписать график"},
            {study.savePlotButton, "Сохранить график…"},
            {study.saveConvergenceButton, "Сохранить график сходимости…"},
            {study.saveStepsButton, "Сохранить шаги (CSV)…"},
        };
        // a combo box tells its current item as its name, and its label by the buddy relation
        for (const auto& [widget, name] : names) {
            QCOMPARE(widget->accessibleName(), name);
            if (!qobject_cast<QComboBox*>(widget))
                QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name),
                         name);
        }
        // Catches a control added later without a name. Only visible controls that can take the
        // focus count, and the inner parts of scroll areas, such as their viewports, are left to
        // the area that holds them.
        for (QWidget* control : study.findChildren<QWidget*>())
            if (control->focusPolicy() != Qt::NoFocus && control->isVisible() &&
                !qobject_cast<QAbstractScrollArea*>(control->parentWidget()))
                QVERIFY2(!control->accessibleName().isEmpty(),
                         qPrintable(control->metaObject()->className()));

        // a window to a screen reader (a frame), not the client area of a plain widget
        QCOMPARE(QAccessible::queryAccessibleInterface(&study)->role(), QAccessible::Window);

        // The label's name must be its text, so that the step is what is heard; what the label is
        // for goes into the description.
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(study.currentStepLabel);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), QStringLiteral("шаг 0 из 12: начало"));
        QCOMPARE(label->text(QAccessible::Description), QStringLiteral("Текущий шаг"));
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(study.stepsTable)->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 14);
        // Cell (0, 1) lies in the rule column, so its one column header must be that column's.
        const QList<QAccessibleInterface*> headers =
            table->cellAt(0, 1)->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        // The name is copied out before the header's interface is deleted on the next line.
        const QString headerName = headers[0]->text(QAccessible::Name);
        // the header cells come new and unregistered, for the caller to release
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(headers[0]));
        QCOMPARE(headerName, QStringLiteral("Правило"));
    }

    // In a table view Tab moves from cell to cell by default, which would hold a keyboard user
    // inside the steps. Here it must go on to the next control, and Backtab to the one before,
    // without a change of step.
    void tabLeavesTheSteps() {
        StudyWindow& study = GoldenAtStep3();
        Focus(study.stepsTable);
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), study.fitConvergenceButton);
        Focus(study.stepsTable);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), study.stepSlider);
        QCOMPARE(study.Step(), 3);
    }

    // Tab from the function's field goes round every control of the window, in reading order.
    void tabReachesEveryControl() {
        StudyWindow& study = GoldenAtStep3();
        Focus(study.functionEdit);
        QList<QWidget*> reached;
        // Ends when Tab comes back to a control already reached, or stays on one. 40 is above the
        // 26 controls expected, so the bound matters only if something goes wrong.
        for (int i = 0; i < 40 && !reached.contains(QApplication::focusWidget()); ++i) {
            reached << QApplication::focusWidget();
            Press(Qt::Key_Tab);
        }
        const QList<QWidget*> expected = {study.functionEdit,
                                          study.aEdit,
                                          study.bEdit,
                                          study.epsEdit,
                                          study.deltaEdit,
                                          study.searchButton,
                                          study.methodBox,
                                          study.followBox,
                                          study.fitButton,
                                          study.plotJ,
                                          study.firstButton,
                                          study.backButton,
                                          study.forwardButton,
                                          study.lastButton,
                                          study.playButton,
                                          study.speedBox,
                                          study.stepSlider,
                                          study.stepsTable,
                                          study.fitConvergenceButton,
                                          study.convergencePlot,
                                          study.resultsTable,
                                          study.savePlotButton,
                                          study.saveConvergenceButton,
                                          study.saveStepsButton,
                                          study.compareEpsButton,
                                          study.reportButton};
        // Compares the order as well as the set. A control added to the window must be put at its
        // place in the list above.
        QCOMPARE(reached, expected);
    }

    void arrowsInTheSteps() {
        StudyWindow& study = GoldenAtStep3();
        Focus(study.stepsTable);
        Press(Qt::Key_Down);
        QCOMPARE(study.Step(), 4);
        QCOMPARE(study.stepsTable->currentIndex().row(), 4);
        // Up and Down change the step, while Right and Left move only between the columns. So the
        // column is kept here and compared after the way there and back.
        const int column = study.stepsTable->currentIndex().column();
        Press(Qt::Key_Right);
        QCOMPARE(study.stepsTable->currentIndex().column(), column + 1);
        QCOMPARE(study.Step(), 4);
        Press(Qt::Key_Left);
        QCOMPARE(study.stepsTable->currentIndex().column(), column);
        QCOMPARE(study.Step(), 4);
        Press(Qt::Key_Up);
        Press(Qt::Key_Up);
        QCOMPARE(study.Step(), 2);
        QCOMPARE(study.stepSlider->value(), 2);
    }

    // From step 3 of 12: the step keys act where no control wants them, and fields and tables
    // take them back.
    void stepKeysByFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("step");
        // A step of 3 means that the key was left to the control: fields move their cursor and
        // tables their current cell. Any other number is the position that the key leads to from
        // 3.
        const QList<std::tuple<const char*, int, int>> rows = {
            {"plot", Qt::Key_Right, 4},    {"plot", Qt::Key_Left, 2},
            {"plot", Qt::Key_Home, 0},     {"plot", Qt::Key_End, 12},
            {"slider", Qt::Key_Right, 4},  {"slider", Qt::Key_Left, 2},
            {"slider", Qt::Key_End, 12},   {"forward", Qt::Key_Right, 4},
            {"forward", Qt::Key_Home, 0},  {"back", Qt::Key_Left, 2},
            {"play", Qt::Key_End, 12},     {"convergence", Qt::Key_Right, 4},
            {"save", Qt::Key_Left, 2},     {"steps", Qt::Key_Right, 3},
            {"steps", Qt::Key_Left, 3},    {"results", Qt::Key_Right, 3},
            {"function", Qt::Key_Home, 3}, {"function", Qt::Key_Left, 3},
            {"a", Qt::Key_End, 3},         {"delta", Qt::Key_Right, 3},
        };
        // The key's own name goes into the row's name, for instance "plot Right".
        for (const auto& [focus, key, step] : rows)
            QTest::addRow("%s %s", focus, qPrintable(QKeySequence(key).toString()))
                << QString::fromLatin1(focus) << key << step;
    }
    void stepKeysByFocus() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, step);
        StudyWindow& study = GoldenAtStep3();
        Focus(Control(study, focus));
        Press(key);
        QCOMPARE(study.Step(), step);
        QCOMPARE(study.stepSlider->value(), step);
        // A key that reached a field as an edit would mark the run as outdated.
        QVERIFY(!study.Stale());
    }

    // + and − zoom the plot of the function where no control wants them.
    void zoomKeysByFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("factor");
        // The factors are inverse to each other, 0,8 · 1,25 = 1, so zooming in and then out gives
        // the old range back. "=" counts as plus, as on many keyboards they share a key.
        QTest::newRow("plot +") << "plot" << int(Qt::Key_Plus) << 0.8;
        QTest::newRow("plot =") << "plot" << int(Qt::Key_Equal) << 0.8;
        QTest::newRow("plot -") << "plot" << int(Qt::Key_Minus) << 1.25;
        QTest::newRow("slider +") << "slider" << int(Qt::Key_Plus) << 0.8;
        QTest::newRow("forward -") << "forward" << int(Qt::Key_Minus) << 1.25;
        // A factor of 1 means that the table keeps the key and the plot does not move.
        QTest::newRow("steps +") << "steps" << int(Qt::Key_Plus) << 1.0;
        QTest::newRow("results -") << "results" << int(Qt::Key_Minus) << 1.0;
    }
    void zoomKeysByFocus() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(double, factor);
        StudyWindow& study = GoldenAtStep3();
        Focus(Control(study, focus));
        const double before = study.plotJ->xAxis->range().size();
        Press(key);
        QCOMPARE(study.plotJ->xAxis->range().size(), before * factor);
    }

    void fieldsTypeTheKeys() {
        StudyWindow& study = GoldenAtStep3();
        Focus(study.deltaEdit);
        // The sign keys zoom elsewhere, but in a field they must arrive as characters, or a number
        // such as 1e-3 could not be typed.
        Press(Qt::Key_Minus);
        Press(Qt::Key_Plus);
        QCOMPARE(study.deltaEdit->text(), QStringLiteral("-+"));
        QCOMPARE(study.Step(), 3);
    }

    void rightAfterAClickOnForward() {
        StudyWindow& study = GoldenAtStep3();
        QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        QCOMPARE(study.Step(), 4);
        Press(Qt::Key_Right);
        QCOMPARE(study.Step(), 5);
        // on to the end: the disabled buttons leave the keys to the slider
        for (int i = 0; i < 10; ++i)
            Press(Qt::Key_Right);
        // From step 5 the end is seven presses away, and the other three must do nothing.
        QCOMPARE(study.Step(), 12);
        // At the end the forward button is disabled and cannot hold the focus. The slider has it
        // then, so that Left still works.
        QCOMPARE(QApplication::focusWidget(), study.stepSlider);
        Press(Qt::Key_Left);
        QCOMPARE(study.Step(), 11);
    }

    void spaceByFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("plays");
        QTest::addColumn<int>("step");
        QTest::newRow("plot") << "plot" << true << 3;
        QTest::newRow("slider") << "slider" << true << 3;
        // Space presses a button that has the focus, so the step changes by one and the player
        // does not start.
        QTest::newRow("forward keeps Space") << "forward" << false << 4;
        QTest::newRow("back keeps Space") << "back" << false << 2;
        QTest::newRow("steps") << "steps" << false << 3;
    }
    void spaceByFocus() {
        QFETCH(QString, focus);
        QFETCH(bool, plays);
        QFETCH(int, step);
        StudyWindow& study = GoldenAtStep3();
        Focus(Control(study, focus));
        Press(Qt::Key_Space);
        // Checked right after the key: the player moves by its timer, so where it has just started
        // the step is still 3.
        QCOMPARE(study.Step(), step);
        QCOMPARE(study.playButton->text(),
                 plays ? QStringLiteral("Пауза") : QStringLiteral("Пуск"));
        if (!plays)
            return;
        Press(Qt::Key_Space);
        QCOMPARE(study.playButton->text(), QStringLiteral("Пуск"));
    }

    void closeKeys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char* focus : {"plot", "steps", "function", "forward"}) {
            QTest::addRow("%s Ctrl+W", focus)
                << focus << int(Qt::Key_W) << int(Qt::ControlModifier);
            // Checked from a field and from the table too, which could take Escape for themselves.
            QTest::addRow("%s Escape", focus)
                << focus << int(Qt::Key_Escape) << int(Qt::NoModifier);
        }
    }
    void closeKeys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        StudyWindow& study = GoldenAtStep3();
        Focus(Control(study, focus));
        Press(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!study.isVisible());
        // Only the study window closes; the main window stays.
        QVERIFY(form->isVisible());
    }

    void playDisabledAtTheEnd() {
        StudyWindow& study = GoldenAtStep3();
        QTest::mouseClick(study.lastButton, Qt::LeftButton);
        QVERIFY(!study.playButton->isEnabled());
        QTest::mouseClick(study.firstButton, Qt::LeftButton);
        QVERIFY(study.playButton->isEnabled());
        study.speedBox->setCurrentIndex(study.speedBox->count() - 1);
        QTest::mouseClick(study.playButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(study.Step(), 12, kPlayerWait);
        QTRY_COMPARE(study.playButton->text(), QStringLiteral("Пуск"));
        // At the end there is nothing left to play: the text has gone back to "Пуск" and the
        // button is disabled, as after a jump to the last step.
        QVERIFY(!study.playButton->isEnabled());
    }

    // What a screen reader hears of the line is the line, at every position.
    void currentLineIsItsOwnName() {
        StudyWindow& study = GoldenAtStep3();
        // Asks anew each time, so that a name which did not follow the text would be caught.
        const auto heard = [&] {
            return QAccessible::queryAccessibleInterface(study.currentStepLabel)
                ->text(QAccessible::Name);
        };
        // Forwards, back to the start and to the end, so a text left from the position before
        // would differ.
        for (const int step : {3, 0, 7, 12}) {
            study.GoToStep(step);
            QCOMPARE(heard(), study.currentStepLabel->text());
        }
        QCOMPARE(heard(), QStringLiteral("шаг 12 из 12: J(x1) > J(x2): a := x1"));
        study.methodBox->setCurrentIndex(3);
        QCOMPARE(heard(), study.currentStepLabel->text());
        QVERIFY(!heard().isEmpty());
    }

    void plotsAreDescribed() {
        StudyWindow& study = GoldenAtStep3();
        const auto described = [](QWidget* plot) {
            return QAccessible::queryAccessibleInterface(plot)->text(QAccessible::Description);
        };
        const QString atStep3 = described(study.plotJ);
        // The description holds what a sighted user takes from the plot: segment, method, step
        // with its rule, the shortened segment, and after that the points with their values.
        QVERIFY2(atStep3.startsWith(QStringLiteral("График J(u) на [0,44; 3], Метод \"золотого "
                                                   "сечения\", шаг 3 из 12: J(x1) > J(x2): a := "
                                                   "x1; отрезок [0,813499; 1,41783]; ")),
                 qPrintable(atStep3));
        QVERIFY(atStep3.contains(QStringLiteral("x1 = ")));
        QVERIFY(atStep3.contains(QStringLiteral("J(x2) = ")));
        QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        QVERIFY(described(study.plotJ).contains(QStringLiteral("шаг 4 из 12")));
        const QString convergence = described(study.convergencePlot);
        QVERIFY2(convergence.startsWith(QStringLiteral("Сходимость: |u − 1| по числу вычислений "
                                                       "J, J′ и J″, шкала логарифмическая; ")),
                 qPrintable(convergence));
        // The legend's entries carry the rates, so the description gives the result of the
        // comparison and not just the name of the plot.
        for (const QString& entry : LegendEntries(*study.convergencePlot))
            QVERIFY(convergence.contains(entry));
    }

    // The legend stands under the plot, each entry wrapped to the width it has.
    void legendUnderThePlot() {
        StudyWindow& study = GoldenAtStep3();
        // The narrowest window is the hardest case, as there the entries have to wrap.
        study.resize(study.minimumSizeHint());
        QCustomPlot& plot = *study.convergencePlot;
        // The two widgets may have different parents, so both rectangles are brought to the
        // window's coordinates before they are compared.
        const auto apart = [&] {
            return !QRect(study.convergenceLegend->mapTo(&study, QPoint(0, 0)),
                          study.convergenceLegend->size())
                        .intersects(QRect(plot.mapTo(&study, QPoint(0, 0)), plot.size()));
        };
        Settle(study);
        QVERIFY(apart());
        QVERIFY(!plot.legend->visible());
        QStringList entries;
        for (const QLabel* entry : study.convergenceLegend->findChildren<QLabel*>()) {
            if (entry->text().isEmpty())
                continue;
            entries << entry->text();
            QVERIFY(entry->isVisible());
            // The height must be enough for the text wrapped at the width it got, or its last line
            // would be cut.
            QVERIFY(entry->height() >= entry->heightForWidth(entry->width()));
            // An entry narrower than its text wants to be is allowed, and one at its full width
            // must at least be able to wrap.
            QVERIFY(entry->width() < entry->sizeHint().width() || entry->wordWrap());
        }
        QCOMPARE(entries, LegendEntries(plot));
    }

    // A new run of the main window reaches the open study window, which takes its texts.
    void aNewRunReachesAnOpenWindow() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(3);
        StudyWindow& study = *Study();
        QTest::keyClicks(study.functionEdit, QStringLiteral("+u"));
        QTest::keyClicks(study.deltaEdit, QStringLiteral("0,001"));
        // The window now shows a run of its own, with another function and a δ. The run of the
        // main window has to replace all of it.
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QVERIFY(study.Model().formula);
        Run(QStringLiteral("2"), QStringLiteral("3"));
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [2,00; 3,00]"));
        QVERIFY(!study.Model().formula);
        // The main window's function again, which is no typed formula, and an empty δ.
        QCOMPARE(study.functionEdit->text(), QStringLiteral("u^5 - (2/3)u^3 - 3u +6"));
        QCOMPARE(study.aEdit->text(), QStringLiteral("2"));
        QCOMPARE(study.bEdit->text(), QStringLiteral("3"));
        QCOMPARE(study.epsEdit->text(), QStringLiteral("0,01"));
        QCOMPARE(study.deltaEdit->text(), QString());
        // The method chosen stays: the window was opened from column 3, which is index 2.
        QCOMPARE(study.MethodIndex(), 2);
        QVERIFY(!study.Stale());
        // The two tables are turned against each other: a method is a row in "Итоги" and a column
        // in the main window, so row 2 is compared with column 3.
        for (int cell = 1; cell <= 3; ++cell)
            QCOMPARE(study.resultsTable->item(2, cell)->text(),
                     form->MainStringGrid->item(cell, 3)->text());
        // a run that ends in the message reaches it too
        Run(QStringLiteral("1"), QStringLiteral("1,001"));
        // The length 1,001 − 1 = 0,001 is below the Eps of 0,01, so the search is refused with
        // this message, which the study window must show as well.
        QCOMPARE(study.RunLines(),
                 QStringList{QStringLiteral("Длина отрезка [a, b] не должна быть меньше Eps!")});
        QCOMPARE(study.bEdit->text(), QStringLiteral("1,001"));
        // a closed window stays closed
        study.close();
        Run(QStringLiteral("0"), QStringLiteral("3"));
        QVERIFY(!study.isVisible());
        // The last run had 3 for b. The old text shows that a closed window is not filled either.
        QCOMPARE(study.bEdit->text(), QStringLiteral("1,001"));
    }

    // An edit of the texts the shown run came from puts the line in place of its numbers, until
    // the next search.
    void staleOnAnEdit_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("search");
        for (const char* field : {"main a", "main b", "function", "a", "b", "eps", "delta"}) {
            // Seven fields by two ways to search again make 14 rows.
            QTest::addRow("%s, the main window's search", field) << field << "main";
            QTest::addRow("%s, the row's search", field) << field << "row";
        }
    }
    void staleOnAnEdit() {
        QFETCH(QString, field);
        QFETCH(QString, search);
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QVERIFY(!study.Stale());
        QVERIFY(!study.staleLabel->isVisible());
        const QMap<QString, QLineEdit*> fields = {
            {"main a", form->edt_a},   {"main b", form->edt_b}, {"function", study.functionEdit},
            {"a", study.aEdit},        {"b", study.bEdit},      {"eps", study.epsEdit},
            {"delta", study.deltaEdit}};
        // One digit typed is enough. It need not make a valid number: it is the changed text that
        // makes the run outdated.
        QTest::keyClick(fields[field], Qt::Key_1);
        QVERIFY(study.Stale());
        QVERIFY(study.staleLabel->isVisible());
        QCOMPARE(study.staleLabel->text(), QStringLiteral("Прогон устарел: нажмите «Поиск»"));
        QCOMPARE(QAccessible::queryAccessibleInterface(study.staleLabel)->text(QAccessible::Name),
                 study.staleLabel->text());
        // All that shows numbers of the old run must be hidden, not only marked. The line in their
        // place is the only thing said about the run.
        for (QWidget* numbers :
             {static_cast<QWidget*>(study.resultsTable), static_cast<QWidget*>(study.stepsTable),
              static_cast<QWidget*>(study.plotJ), static_cast<QWidget*>(study.convergencePlot),
              static_cast<QWidget*>(study.currentStepLabel)})
            QVERIFY(!numbers->isVisible());
        QVERIFY(!study.savePlotButton->isEnabled());
        // the keys of the steps do nothing with nothing shown
        Focus(study.searchButton);
        // With the numbers hidden there is no step to move to, so the position must stay 0.
        Press(Qt::Key_End);
        QCOMPARE(study.Step(), 0);
        if (search == QLatin1String("main")) {
            QTest::keyClick(form->edt_a, Qt::Key_Backspace);
            Run(QStringLiteral("0"), QStringLiteral("3"));
        } else {
            // With the digit added to its field the row's search may end in a message box, which
            // would block the wait below.
            const PopupAnswerer answerer;
            QTest::mouseClick(study.searchButton, Qt::LeftButton);
            QVERIFY(WaitUntilIdle(study));
        }
        QVERIFY(!study.Stale());
        QVERIFY(study.resultsTable->isVisible());
        QVERIFY(study.savePlotButton->isEnabled());
    }

    // The row's own run does not come from the main window's fields: an edit there leaves it.
    void aRunOfTheRowOutlivesEditsInTheMainWindow() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        // A search by the row makes the run the study window's own, though the texts are still
        // those of the main window.
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QTest::keyClick(form->edt_b, Qt::Key_1);
        QVERIFY(!study.Stale());
        QVERIFY(study.resultsTable->isVisible());
    }

    // When the first method faults, the table shows no column, and the window still opens, with
    // the fault.
    void opensAfterAFirstMethodFault_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("double-click") << "header";
        QTest::newRow("menu") << "menu";
    }
    void opensAfterAFirstMethodFault() {
        QFETCH(QString, way);
        {
            const PopupAnswerer answerer;
            // u⁵ at 10⁷⁰ is 10³⁵⁰, above the largest double of about 1,8·10³⁰⁸, so the first
            // method overflows at its first step.
            Run(QStringLiteral("0"), QStringLiteral("1e70"));
        }
        QCOMPARE(form->MainStringGrid->item(1, 1)->text(), QString());
        if (way == QLatin1String("header")) {
            Open(1);
            // Open() may have failed without leaving this test, and Study() could then be null
            // below.
            if (QTest::currentTestFailed())
                return;
        } else {
            const PopupAnswerer answerer(QStringLiteral("Ход методов…"));
            QContextMenuEvent event(QContextMenuEvent::Mouse, CellCentre(1, 1),
                                    Grid()->mapToGlobal(CellCentre(1, 1)));
            QApplication::sendEvent(Grid(), &event);
            QTRY_VERIFY(Study() && Study()->isVisible());
        }
        StudyWindow& study = *Study();
        QCOMPARE(study.resultsTable->item(0, 7)->text(),
                 QStringLiteral("сбой на шаге 1: переполнение"));
        // A fault stops the run, so the methods after the first are marked as not run and not as
        // faulty.
        QCOMPARE(study.resultsTable->item(1, 7)->text(), QStringLiteral("не выполнялся"));
        QCOMPARE(study.RunLines(),
                 QStringList{QStringLiteral("Ошибка! Данные некорректны. Повторите ввод.")});
    }
};

} // namespace korvane

// Makes the QApplication that widgets need, then runs the private slots. The .moc file is included
// below because the Q_OBJECT class stands in a source file and not in a header.
QTEST_MAIN(korvane::StudyWindowTest)
#include "StudyWindowTest.moc"
