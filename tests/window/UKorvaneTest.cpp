// SPDX-License-Identifier: GPL-3.0-or-later
// The window with real widgets, driven by key and mouse events. The columns of the methods are
// compared with what the search run gives on plain holders for the same texts, so that only the
// halving column, the headers and the report are spelled out here.

#include "window/UKorvane.h"

#include "run/USearchRun.h"
#include "study/StudyWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace korvane {

namespace {

// J'(u) = 5u^4 - 2u^2 - 3 is zero at u = 1, where J(1) = 1 - 2/3 - 3 + 6 = 3,33. The second
// derivative 20u^3 - 4u changes sign at sqrt(1/5), about 0,447. These figures explain the expected
// results below, such as 1,00 and 3,33.
const QString kDescription = QStringLiteral("Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при "
                                            "u > sqrt(1/5). Точное решение: u=1");
const QString kBadData = QString::fromUtf8(kMessageBadData);
const QString kShortSegment = QString::fromUtf8(kMessageShortSegment);

// Answers every message box that the window opens: notes its text and clicks its OK button.
class MessageAnswerer {
public:
    // A message box runs its own event loop, so the key event that opens it does not return to the
    // test until the box is closed. The timer keeps firing inside that loop and closes the box
    // from there. An answerer must therefore be created before the step that may open a box. The
    // connection ends with the timer, a member, so the captured this does not outlive the object.
    MessageAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }
    // The lists grow over all the boxes answered since the object was made. A test that compares
    // them after a second run must clear them first or expect both messages.
    QStringList texts;
    QStringList titles;
    QList<int> buttonCounts;
    QStringList buttonTexts;

private:
    void Answer() {
        // With no modal widget, or one of another kind, the cast gives null and the tick does
        // nothing; the next one, 5 ms later, looks again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Everything is noted before the click, because the click ends the box. The box must have
        // an OK button, since that is the one pressed.
        texts << box->text();
        titles << box->windowTitle();
        buttonCounts << static_cast<int>(box->buttons().size());
        for (const QAbstractButton* button : box->buttons())
            buttonTexts << button->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
    QTimer timer_;
};

// What the search run gives on plain holders for the same two texts.
struct PlainRun {
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;

    // A run without any widgets, done wholly in the constructor, so that a test can build a
    // PlainRun in place and compare at once. The separator must be the one the window was opened
    // with, or the numbers differ in their decimal mark.
    PlainRun(const QString& a, const QString& b, char separator = ',') {
        const PlainInputTexts inputs(a.toStdString(), b.toStdString());
        // The headers go in before the search, so that the plain table starts out as the window's
        // grid does and can be compared cell by cell, headers included.
        FillHeaders(table);
        SearchRun({inputs, table, report, messages, separator});
    }
};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The key that types a character, as the keyboard reports it.
Qt::Key KeyOf(QChar character) {
    // Qt's codes for the printable ASCII keys equal the character codes, with letters in upper
    // case: 'e' (0x65) becomes 0x45, which is Qt::Key_E. Codes 33 to 126 are taken over; the
    // space, code 127 and Cyrillic letters give Key_unknown, and what they type travels in the
    // event's text instead.
    const char16_t code = character.toUpper().unicode();
    return code > 32 && code < 127 ? static_cast<Qt::Key>(code) : Qt::Key_unknown;
}

} // namespace

// QtTest calls init() before and cleanup() after every test function and every data row, so each
// starts with a new window and no state passes from one to the next except the clipboard. A slot
// whose name ends in _data supplies the rows for the slot of the same name. The private methods
// above the slots are helpers and are not run as tests. A failed check inside a helper leaves that
// helper alone, but the test is still recorded as failed.
class KorvaneWindowTest : public QObject {
    Q_OBJECT

private:
    // Owns the window under test. Pointers to its controls, such as form->edt_a, are valid until
    // the next reset, so a test that calls OpenForm must fetch them afterwards.
    std::unique_ptr<TMainForm> form;

    // Takes the column first, as the plain table does, while QTableWidget::item takes the row
    // first. The cell must hold an item, because the result is not checked for null.
    QString Cell(int column, int row) const {
        return form->MainStringGrid->item(row, column)->text();
    }
    QStringList ReportLines() const {
        QStringList lines;
        for (int i = 0; i < form->ListBoxOutput->count(); ++i)
            lines << form->ListBoxOutput->item(i)->text();
        return lines;
    }
    // isVisible() also needs the window itself to be shown, which OpenForm sees to.
    bool ReportShown() const { return form->ListBoxOutput->isVisible(); }

    // Compares all the cells with a new plain table that has had nothing but FillHeaders. This
    // checks two things at once: the headers are still there, and no result is left in the other
    // cells.
    void ExpectHeadersOnly() const {
        PlainResultTable headers;
        FillHeaders(headers);
        for (int column = 0; column < kGridColumns; ++column)
            for (int row = 0; row < kGridRows; ++row)
                QCOMPARE(Cell(column, row), Text(headers.Cell(column, row)));
    }

    // The window shows exactly what the plain run shows.
    void ExpectSameAs(const PlainRun& plain, const MessageAnswerer& answerer) const {
        for (int column = 0; column < kGridColumns; ++column)
            for (int row = 0; row < kGridRows; ++row)
                QCOMPARE(Cell(column, row), Text(plain.table.Cell(column, row)));
        QCOMPARE(ReportShown(), plain.report.shown);
        QStringList lines;
        for (const std::string& line : plain.report.lines)
            lines << Text(line);
        // The lines are compared even when the report is hidden, so text left behind in a hidden
        // list is noticed as well.
        QCOMPARE(ReportLines(), lines);
        QStringList messages;
        for (const std::string& message : plain.messages.shown)
            messages << Text(message);
        QCOMPARE(answerer.texts, messages);
    }

    // setText does not pass through the key filter, so tests can put in texts that could not be
    // typed, such as "x" or "0.5" with the comma as separator. It does set off the reaction to a
    // change.
    void SetTexts(const QString& a, const QString& b) {
        form->edt_a->setText(a);
        form->edt_b->setText(b);
    }

    void TypeCharacter(QWidget* field, QChar character) {
        // The key and its text are given separately, so that characters without a Qt key code of
        // their own, such as a Cyrillic letter, can be typed too. The event goes straight to the
        // field, which need not have the focus.
        QTest::sendKeyEvent(QTest::Click, field, KeyOf(character), QString(character),
                            Qt::NoModifier);
    }

    QWidget* Control(const QString& name) const {
        // findChild looks among the descendants and so would not find the window itself. An
        // unknown name gives null.
        if (name == QLatin1String("MainForm"))
            return form.get();
        return form->findChild<QWidget*>(name);
    }

    // The window afresh, with the separator of the regional settings.
    void OpenForm(char separator) {
        // The old window is destroyed first, so that two of them do not exist side by side;
        // assigning alone would build the new one before deleting the old.
        form.reset();
        form = std::make_unique<TMainForm>(separator);
        MainForm = form.get();
        form->show();
        // Focus and Tab checks depend on an active window: QApplication::focusWidget() gives null
        // while no window of the program is active.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

private slots:
    void initTestCase() {
        // The exact positions, sizes and pixels expected below assume the offscreen platform,
        // where no window manager moves or decorates the window. A failure here stops the whole
        // run before the first test.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        // Installed once, before any window exists, so that message boxes and context menus
        // created later find their Russian texts.
        QVERIFY(InstallQtTranslations());
    }

    // The comma is the setting for every test; those about the point call OpenForm('.')
    // themselves, which replaces this window.
    void init() { OpenForm(','); }

    void cleanup() { form.reset(); }

    void startUpState() {
        QCOMPARE(MainForm, form.get());
        QCOMPARE(form->objectName(), QStringLiteral("MainForm"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Одномерная минимизация"));
        QCOMPARE(form->size(), QSize(862, 253));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->pos(), QPoint(93, 194));
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

        QCOMPARE(form->edt_a->text(), QStringLiteral("0"));
        QCOMPARE(form->edt_b->text(), QStringLiteral("3"));
        QVERIFY(form->btnRun->isEnabled());
        QCOMPARE(form->btnRun->text(), QStringLiteral("Поиск"));
        QVERIFY(!ReportShown());
        QCOMPARE(form->ListBoxOutput->count(), 0);
        ExpectHeadersOnly();
        QCOMPARE(Cell(0, 0), QString());
        QCOMPARE(Cell(2, 0), QStringLiteral("Метод \"золотого сечения\""));
        // 5 letters, a space, a quote, 8 letters, a space, 7 letters and a quote make 24, so each
        // quotation mark is one character and nothing pads the text.
        QCOMPARE(Cell(2, 0).size(), 24);
        // The button holds the focus at the start; tabOrder and the Enter tests begin from there.
        QCOMPARE(QApplication::focusWidget(), form->btnRun);
    }

    // The positions are relative to the parent control, and the font heights are in pixels. The
    // panel and the grid together fill the window: 105 + 148 = 253 pixels in height, both 862
    // wide.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("fontHeight");
        QTest::addColumn<QString>("text");
        QTest::newRow("pnlMain") << "pnlMain"
                                 << "MainForm" << QRect(0, 0, 862, 105) << 13 << "";
        QTest::newRow("lblCoord") << "lblCoord"
                                  << "pnlMain" << QRect(16, 16, 208, 16) << 13
                                  << "Координаты отрезка (a < b):";
        QTest::newRow("lbl_a") << "lbl_a"
                               << "pnlMain" << QRect(248, 12, 16, 20) << 16 << "a:";
        QTest::newRow("edt_a") << "edt_a"
                               << "pnlMain" << QRect(272, 10, 65, 24) << 15 << "0";
        QTest::newRow("lbl_b") << "lbl_b"
                               << "pnlMain" << QRect(368, 12, 16, 20) << 16 << "b:";
        QTest::newRow("edt_b") << "edt_b"
                               << "pnlMain" << QRect(392, 10, 65, 24) << 15 << "3";
        QTest::newRow("btnRun") << "btnRun"
                                << "pnlMain" << QRect(480, 11, 89, 23) << 16 << "Поиск";
        QTest::newRow("ListBoxOutput") << "ListBoxOutput"
                                       << "pnlMain" << QRect(16, 40, 841, 57) << 16 << "";
        QTest::newRow("MainStringGrid") << "MainStringGrid"
                                        << "MainForm" << QRect(0, 105, 862, 148) << 13 << "";
        // A second "b:" that belongs to the window rather than the panel. Its rows 72 to 91 lie
        // within the panel's height of 105, so the panel covers it.
        QTest::newRow("Label1") << "Label1"
                                << "MainForm" << QRect(16, 72, 16, 20) << 16 << "b:";
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(int, fontHeight);
        QFETCH(QString, text);
        QWidget* control = Control(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), Control(parentName));
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->font().pixelSize(), fontHeight);
        QVERIFY(control->font().bold());
        // The text is compared for labels and edit fields; for the panel, the list and the grid
        // the column stays empty, and the button's text is checked in startUpState.
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), text);
        if (auto* field = qobject_cast<QLineEdit*>(control))
            QCOMPARE(field->text(), text);
    }

    void label1LiesUnderThePanel() {
        // The middle of the label is the point (23, 81). childAt gives the topmost visible widget
        // there: the panel itself while the report is hidden, or a control on the panel that
        // covers the point.
        const QPoint middle = form->Label1->geometry().center();
        QWidget* seen = form->childAt(middle);
        QVERIFY(seen == form->pnlMain || form->pnlMain->isAncestorOf(seen));
    }

    void toAScreenReaderTheFormIsAWindowWithoutItsHiddenLabel() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QList<QObject*> children;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            QVERIFY(child);
            // As one child is left out of the list, the numbering must close the gap: child(i) and
            // indexOfChild must stay inverse to each other, or a screen reader would step to the
            // wrong control.
            QCOMPARE(window->indexOfChild(child), i);
            children.append(child->object());
        }
        QVERIFY(children.contains(form->pnlMain));
        QVERIFY(children.contains(form->MainStringGrid));
        QVERIFY(!children.contains(form->Label1));
        // it is still there, under the panel, as the form lays it out
        QVERIFY(form->Label1->isVisibleTo(form.get()));
        // The label can still be asked for its own interface, but the window answers -1, its way
        // of saying that this is not one of its children.
        QCOMPARE(window->indexOfChild(QAccessible::queryAccessibleInterface(form->Label1)), -1);
        // the panel's own "b:" is heard
        QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(form->pnlMain);
        QVERIFY(panel->indexOfChild(QAccessible::queryAccessibleInterface(form->lbl_b)) >= 0);
    }

    void namesForTheAccessibilityInterface_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("description");
        QTest::newRow("edt_a") << "edt_a"
                               << "a"
                               << "Левый конец отрезка";
        QTest::newRow("edt_b") << "edt_b"
                               << "b"
                               << "Правый конец отрезка";
        QTest::newRow("ListBoxOutput") << "ListBoxOutput"
                                       << "Отчёт"
                                       << "Унимодальность функции на отрезке";
        QTest::newRow("MainStringGrid") << "MainStringGrid"
                                        << "Результаты"
                                        << "Точка минимума, минимум и число шагов каждого метода";
        QTest::newRow("btnRun") << "btnRun"
                                << "Поиск"
                                << "Искать минимум на отрезке четырьмя методами";
    }

    // The names are read through the accessibility interface rather than from the widgets'
    // properties, so the test sees what a screen reader is given. The edit fields are called "a"
    // and "b", without the colon of their labels.
    void namesForTheAccessibilityInterface() {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        QFETCH(QString, description);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(Control(name));
        QVERIFY(access);
        QCOMPARE(access->text(QAccessible::Name), accessibleName);
        QCOMPARE(access->text(QAccessible::Description), description);
    }

    // An argument counts when it is exactly "--study" and stands anywhere after the first entry.
    // The first entry is the program's name, so a program that is itself called "--study" does not
    // ask for the study.
    void studyArgument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("study");
        QTest::newRow("none") << QStringList{"PrKorvane"} << false;
        QTest::newRow("--study") << QStringList{"PrKorvane", "--study"} << true;
        QTest::newRow("among others") << QStringList{"PrKorvane", "x", "--study", "-y"} << true;
        QTest::newRow("with a value") << QStringList{"PrKorvane", "--study=1"} << false;
        QTest::newRow("one dash") << QStringList{"PrKorvane", "-study"} << false;
        QTest::newRow("the program's name") << QStringList{"--study"} << false;
        QTest::newRow("another argument") << QStringList{"PrKorvane", "--help"} << false;
    }

    void studyArgument() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, study);
        QCOMPARE(AsksForStudy(arguments), study);
    }

    void theStudyStartSearchesAndOpensAtHalving() {
        OpenStudyAtStart(*form);
        // A result in the grid shows that the search was run as part of the start, without a click
        // on the button.
        QCOMPARE(form->MainStringGrid->item(1, 1)->text(), QStringLiteral("1,00"));
        QVERIFY(form->ListBoxOutput->isVisible());
        StudyWindow* study = form->StudyWindowShown();
        QVERIFY(study && study->isVisible());
        QCOMPARE(study->MethodIndex(), 0);
        QCOMPARE(study->Step(), 0);
        study->close();
    }

    void searchIsTheDefaultButton() {
        QVERIFY(form->btnRun->isDefault());
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(form->btnRun);
        QVERIFY(access);
        QVERIFY(access->state().defaultButton);
        // The style draws it as the default: with the focus elsewhere it still looks different
        // from the same button that is not the default.
        form->edt_a->setFocus();
        const QImage asDefault = form->btnRun->grab().toImage();
        form->btnRun->setDefault(false);
        const QImage plain = form->btnRun->grab().toImage();
        form->btnRun->setDefault(true);
        QVERIFY(asDefault != plain);
        // The third picture must equal the first. This proves that the difference seen before came
        // from the default flag and not from something else that changed between two grabs.
        QCOMPARE(form->btnRun->grab().toImage(), asDefault);
    }

    void cellsAndLinesThroughTheAccessibilityInterface() {
        QTest::keyClick(form->btnRun, Qt::Key_Return);
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form->MainStringGrid);
        QVERIFY(grid && grid->tableInterface());
        QCOMPARE(grid->tableInterface()->rowCount(), 4);
        QCOMPARE(grid->tableInterface()->columnCount(), 5);
        // cellAt takes the row first, the opposite of Cell(): (0, 1) is the header of the halving
        // method, and (3, 0) is the header of the steps row.
        QCOMPARE(grid->tableInterface()->cellAt(0, 1)->text(QAccessible::Name),
                 QStringLiteral("Метод деления отрезка пополам"));
        QCOMPARE(grid->tableInterface()->cellAt(3, 0)->text(QAccessible::Name),
                 QStringLiteral("Число шагов:"));
        QCOMPARE(grid->tableInterface()->cellAt(1, 1)->text(QAccessible::Name),
                 QStringLiteral("1,00"));
        QAccessibleInterface* report = QAccessible::queryAccessibleInterface(form->ListBoxOutput);
        QVERIFY(report);
        // The list is hidden until a run fills it, so the search above has to come before this
        // check.
        QVERIFY(!report->state().invisible);
        QStringList lines;
        for (int i = 0; i < report->childCount(); ++i)
            lines << report->child(i)->text(QAccessible::Name);
        QCOMPARE(lines, ReportLines());
    }

    // The header row and column are the table's column and row headers for a screen reader; the
    // grid still shows them as its own cells.
    void headersThroughTheAccessibilityInterface() {
        QTest::keyClick(form->btnRun, Qt::Key_Return);
        // Qt's own header widgets are hidden, yet it is through them that a table tells a screen
        // reader its headers. Their texts must therefore match row 0 and column 0 of the grid,
        // which is what the checks below establish.
        QVERIFY(form->MainStringGrid->horizontalHeader()->isHidden());
        QVERIFY(form->MainStringGrid->verticalHeader()->isHidden());
        const QStringList columns = {"", "Метод деления отрезка пополам",
                                     "Метод \"золотого сечения\"", "Метод парабол",
                                     "Метод Ньютона"};
        const QStringList rows = {"", "Точка минимума (u):", "Минимум (J(u)):", "Число шагов:"};
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form->MainStringGrid);
        QVERIFY(grid && grid->tableInterface());
        QAccessibleTableInterface* table = grid->tableInterface();
        for (int column = 0; column < kGridColumns; ++column)
            QCOMPARE(table->columnDescription(column), columns.at(column));
        for (int row = 0; row < kGridRows; ++row)
            QCOMPARE(table->rowDescription(row), rows.at(row));

        QStringList columnHeaders;
        QStringList rowHeaders;
        // Each list must come out complete and in order, 5 columns and 4 rows. The corner appears
        // once in each role, with an empty name, which is why both expected lists begin with an
        // empty text.
        for (int i = 0; i < grid->childCount(); ++i) {
            QAccessibleInterface* child = grid->child(i);
            if (child->role() == QAccessible::ColumnHeader)
                columnHeaders << child->text(QAccessible::Name);
            else if (child->role() == QAccessible::RowHeader)
                rowHeaders << child->text(QAccessible::Name);
        }
        QCOMPARE(columnHeaders, columns);
        QCOMPARE(rowHeaders, rows);

        // A result cell names its column and its row by them.
        QAccessibleTableCellInterface* cell = table->cellAt(2, 3)->tableCellInterface();
        QVERIFY(cell);
        const auto firstName = [](const QList<QAccessibleInterface*>& headers) {
            // The name is copied out before the loop, because the interfaces are gone after it. An
            // empty list gives an empty name, which then fails the comparison instead of crashing.
            const QString name =
                headers.isEmpty() ? QString() : headers.at(0)->text(QAccessible::Name);
            // The cell hands out header cells of its own: the cache takes them and lets them go.
            for (QAccessibleInterface* header : headers)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header));
            return name;
        };
        QCOMPARE(firstName(cell->columnHeaderCells()), QStringLiteral("Метод парабол"));
        QCOMPARE(firstName(cell->rowHeaderCells()), QStringLiteral("Минимум (J(u)):"));
    }

    // The whole text of a cell is its tooltip only where the cell clips it.
    void aClippedCellHasItsTextAsItsTooltip_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clipped");
        QTest::newRow("parabolas: J(u)") << 3 << 2 << "575890464444082816,00" << true;
        QTest::newRow("Newton: J(u)") << 4 << 2 << "833339813958035200,00" << true;
        QTest::newRow("halving: J(u) in exponent form")
            << 1 << 2 << "3,12501340010674176E18" << false;
        QTest::newRow("halving: u") << 1 << 1 << "5000,00" << false;
        QTest::newRow("Newton: steps") << 4 << 3 << "1" << false;
        QTest::newRow("header: halving") << 1 << 0 << "Метод деления отрезка пополам" << false;
        QTest::newRow("header: point of minimum") << 0 << 1 << "Точка минимума (u):" << false;
    }

    void aClippedCellHasItsTextAsItsTooltip() {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(bool, clipped);
        QTableWidget* grid = form->MainStringGrid;
        // This segment gives the widest results: J(5000) is about 5000^5 = 3,125E18.
        SetTexts("5000", "6000");
        QTest::keyClick(form->btnRun, Qt::Key_Space);
        // The text is checked first, so that a changed result is reported as such and not as a
        // wrong tooltip.
        QCOMPARE(Cell(column, row), text);
        // An unset role gives an invalid QVariant, so this tells "no tooltip" apart from an empty
        // one.
        const QVariant tooltip = grid->item(row, column)->data(Qt::ToolTipRole);
        QCOMPARE(tooltip.isValid(), clipped);
        if (clipped)
            QCOMPARE(tooltip.toString(), text);

        // The grid shows it where the mouse rests.
        QToolTip::hideText();
        const QPoint inCell = grid->visualItemRect(grid->item(row, column)).center();
        // Item views handle the tooltip event at their viewport, so the position is in viewport
        // coordinates and the event is sent there, not to the grid.
        QHelpEvent help(QEvent::ToolTip, inCell, grid->viewport()->mapToGlobal(inCell));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        QCOMPARE(QToolTip::isVisible(), clipped);
        if (clipped)
            QCOMPARE(QToolTip::text(), text);
        QToolTip::hideText();

        // A change clears the results with their tooltips.
        TypeCharacter(form->edt_b, '0');
        if (row > 0 && column > 0)
            QVERIFY(!grid->item(row, column)->data(Qt::ToolTipRole).isValid());
    }

    void gridSettings() {
        QTableWidget* grid = form->MainStringGrid;
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->columnCount(), 5);
        // each column and row as designed, and the line of 1 pixel after it
        const int widths[] = {155, 253, 203, 120, 120};
        for (int column = 0; column < 5; ++column)
            QCOMPARE(grid->columnWidth(column), widths[column] + 1);
        for (int row = 0; row < 4; ++row)
            QCOMPARE(grid->rowHeight(row), 35 + 1);
        QVERIFY(!grid->tabKeyNavigation());
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // The text of a cell begins 2 pixels in from its left and top edges; lines lie after every
    // column and row.
    void cellTextAndLinesAsDrawn() {
        QTableWidget* grid = form->MainStringGrid;
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualItemRect(grid->item(1, 0));
        // The corner pixel stands for the background; this holds as long as the text keeps away
        // from the edge, which the test goes on to check.
        const QRgb background = image.pixel(cell.topLeft());
        // Starting from the far corner and taking the smallest x and y found gives the left and
        // top edge of the text. In a cell with no text both would stay there and fail the limits
        // below.
        int left = cell.right();
        int top = cell.bottom();
        // right() and bottom() are the last pixels of the cell, and the grid lines lie there. The
        // loops stop before them, so a line is not mistaken for text.
        for (int y = cell.top(); y < cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.right(); ++x)
                if (image.pixel(x, y) != background) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        // The lower limit is the inset of 2 pixels; the upper one leaves room for the blank space
        // that a letter has around its own shape.
        QVERIFY2(left >= cell.left() + 2 && left <= cell.left() + 4,
                 qPrintable(QString::number(left)));
        QVERIFY2(top >= cell.top() + 2 && top <= cell.top() + 6, qPrintable(QString::number(top)));
        QCOMPARE(cell.width(), 155 + 1);
        // The cell is 155 + 1 pixels wide, so offset 155 is the line after the column; in the same
        // way offset 35 is the line after the row of 35 + 1. Both must have the same colour.
        const QRgb line = image.pixel(cell.left() + 155, cell.top() + 10);
        QVERIFY(line != background);
        QCOMPARE(image.pixel(cell.left() + 10, cell.top() + 35), line);
    }

    void tabOrder() {
        // The focus starts on the button, so the first Tab goes round to the field a. The report
        // is hidden at this point and Tab passes it over.
        QList<QWidget*> expected = {form->edt_a, form->edt_b, form->MainStringGrid, form->btnRun};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // With the report shown it takes its turn after the field b.
        QTest::keyClick(form->btnRun, Qt::Key_Return);
        QVERIFY(ReportShown());
        expected = {form->edt_a, form->edt_b, form->ListBoxOutput, form->MainStringGrid,
                    form->btnRun};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), form->MainStringGrid);
        // Tab never moves from cell to cell.
        QTest::keyClick(form->MainStringGrid, Qt::Key_Right);
        QTest::keyClick(form->MainStringGrid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->btnRun);
    }

    // With the comma as separator the digits, the comma and the minus pass. The slash and the
    // colon are the neighbours of '0' and '9' in the character table and so test both ends of the
    // digit range.
    void keyFilter_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("character");
        QTest::addColumn<bool>("passes");
        const auto row = [](const char* name, const char* field, QString character, bool passes) {
            QTest::newRow(name) << QString::fromLatin1(field) << character << passes;
        };
        row("a: digit 0", "edt_a", "0", true);
        row("a: digit 5", "edt_a", "5", true);
        row("b: digit 9", "edt_b", "9", true);
        row("a: comma", "edt_a", ",", true);
        row("b: comma", "edt_b", ",", true);
        row("a: minus", "edt_a", "-", true);
        row("b: minus", "edt_b", "-", true);
        row("a: full stop", "edt_a", ".", false);
        row("b: full stop", "edt_b", ".", false);
        row("a: space", "edt_a", " ", false);
        row("a: plus", "edt_a", "+", false);
        row("a: E", "edt_a", "E", false);
        row("b: e", "edt_b", "e", false);
        row("a: slash below the digits", "edt_a", "/", false);
        row("a: colon above the digits", "edt_a", ":", false);
        row("a: Latin x", "edt_a", "x", false);
        row("b: Cyrillic zhe", "edt_b", QStringLiteral("ж"), false);
        row("a: Cyrillic capital be", "edt_a", QStringLiteral("Б"), false);
        row("a: code 127", "edt_a", QString(QChar(127)), false);
        row("b: tilde", "edt_b", "~", false);
        row("a: no-break space", "edt_a", QString(QChar(0xA0)), false);
    }

    void keyFilter() {
        QFETCH(QString, field);
        QFETCH(QString, character);
        QFETCH(bool, passes);
        auto* edit = qobject_cast<QLineEdit*>(Control(field));
        // The run fills the output first, so that the test can tell a key that changed the text
        // from one that was dropped.
        QTest::keyClick(form->btnRun, Qt::Key_Return);
        QVERIFY(ReportShown());
        const QString before = edit->text();
        // With the cursor at the end, a character that passes is appended: "0" and the key 5 give
        // "05". A dropped one leaves the text, and with it the output, as it was.
        edit->setCursorPosition(static_cast<int>(before.size()));
        TypeCharacter(edit, character.at(0));
        QCOMPARE(edit->text(), passes ? before + character : before);
        // Only a change clears the output.
        QCOMPARE(ReportShown(), !passes);
        if (passes)
            ExpectHeadersOnly();
        else
            QCOMPARE(Cell(1, 1), QStringLiteral("1,00"));
    }

    // The fields take the regional separator: the comma, or where fractions are written with the
    // point, the point in its place.
    void keyFilterPassesTheRegionalSeparator_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const auto row = [](const char* name, char separator, const char* typed, const char* kept) {
            QTest::newRow(name) << separator << QString::fromLatin1(typed)
                                << QString::fromLatin1(kept);
        };
        row("comma: 0,5", ',', "0,5", "0,5");
        row("comma: 0.5", ',', "0.5", "05");
        row("comma: -1,2.3", ',', "-1,2.3", "-1,23");
        row("comma: a second comma", ',', "1,2,3", "1,2,3");
        row("point: 0.5", '.', "0.5", "0.5");
        row("point: 0,5", '.', "0,5", "05");
        row("point: -1,2.3", '.', "-1,2.3", "-12.3");
        row("point: a second point", '.', "1.2.3", "1.2.3");
        row("point: letters and signs", '.', "+1e.x ", "1.");
    }

    void keyFilterPassesTheRegionalSeparator() {
        QFETCH(char, separator);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // Replaces the window that init() opened with the comma, so both fields are fetched from
        // the new one below.
        OpenForm(separator);
        for (QLineEdit* field : {form->edt_a, form->edt_b}) {
            field->clear();
            for (QChar character : typed)
                TypeCharacter(field, character);
            QCOMPARE(field->text(), kept);
        }
    }

    // What is typed with the regional separator is read by the search run.
    void aTypedFractionIsRead_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("segment");
        QTest::newRow("comma") << ',' << "Промежуток унимодальности: [0,50; 3,00]";
        QTest::newRow("point") << '.' << "Промежуток унимодальности: [0.50; 3.00]";
    }

    void aTypedFractionIsRead() {
        QFETCH(char, separator);
        QFETCH(QString, segment);
        OpenForm(separator);
        MessageAnswerer answerer;
        form->edt_a->clear();
        // Both marks are typed in a row and the filter drops the one that is not the separator, so
        // "0.,5" ends as "0,5" or "0.5".
        for (QChar character : {QChar('0'), QChar('.'), QChar(','), QChar('5')})
            TypeCharacter(form->edt_a, character);
        QCOMPARE(form->edt_a->text(), QStringLiteral("0") + QChar(separator) + QStringLiteral("5"));
        QTest::keyClick(form->edt_a, Qt::Key_Return);
        QVERIFY(answerer.texts.isEmpty());
        // value() gives an empty text when the line does not exist, so a missing report fails the
        // comparison instead of stopping the program.
        QCOMPARE(ReportLines().value(1), segment);
    }

    void keyFilterLetsASecondCommaAndAMiddleMinusThrough() {
        form->edt_a->clear();
        QTest::keyClicks(form->edt_a, "1,2,3-4");
        QCOMPARE(form->edt_a->text(), QStringLiteral("1,2,3-4"));
    }

    // One key event can carry several characters. They are filtered one by one: from "1a.2" the 1
    // and the 2 remain and go in after the 0, which makes "012".
    void keyTextOfSeveralCharactersKeepsThoseThatPass() {
        form->edt_a->setCursorPosition(1);
        QTest::sendKeyEvent(QTest::Click, form->edt_a, Qt::Key_unknown, QStringLiteral("1a.2"),
                            Qt::NoModifier);
        QCOMPARE(form->edt_a->text(), QStringLiteral("012"));
    }

    void inputMethodCommitIsFiltered() {
        form->edt_b->setCursorPosition(1);
        QInputMethodEvent commit;
        // Text from an input method does not arrive as key presses but must obey the same filter:
        // "5.ж-e7" is cut to "5-7" and goes in after the 3.
        commit.setCommitString(QStringLiteral("5.ж-e7"));
        QCoreApplication::sendEvent(form->edt_b, &commit);
        QCOMPARE(form->edt_b->text(), QStringLiteral("35-7"));
    }

    // Delete, End and Backspace type none of the characters that pass, yet the filter must leave
    // their work to the field. The last step also shows that the button goes off as soon as a
    // field is empty.
    void editingKeysStillEdit() {
        form->edt_a->setText(QStringLiteral("12"));
        form->edt_a->setCursorPosition(0);
        QTest::keyClick(form->edt_a, Qt::Key_Delete);
        QCOMPARE(form->edt_a->text(), QStringLiteral("2"));
        QTest::keyClick(form->edt_a, Qt::Key_End);
        QTest::keyClick(form->edt_a, Qt::Key_Backspace);
        QCOMPARE(form->edt_a->text(), QString());
        QVERIFY(!form->btnRun->isEnabled());
    }

    void pastedTextIsNotFiltered_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+V") << "Ctrl+V";
        QTest::newRow("Shift+Insert") << "Shift+Insert";
        QTest::newRow("the field's own paste") << "paste";
    }

    void pastedTextIsNotFiltered() {
        QFETCH(QString, how);
        MessageAnswerer answerer;
        // The clipboard is shared by all the tests of the run, so each test that pastes sets its
        // own text first.
        QGuiApplication::clipboard()->setText(QStringLiteral("1e3"));
        form->edt_b->selectAll();
        if (how == QLatin1String("Ctrl+V"))
            QTest::keyClick(form->edt_b, Qt::Key_V, Qt::ControlModifier);
        else if (how == QLatin1String("Shift+Insert"))
            QTest::keyClick(form->edt_b, Qt::Key_Insert, Qt::ShiftModifier);
        else
            form->edt_b->paste();
        QCOMPARE(form->edt_b->text(), QStringLiteral("1e3"));
        QTest::keyClick(form->edt_b, Qt::Key_Return);
        // "1e3" is read as 1000, although the letter e could not have been typed.
        QCOMPARE(ReportLines().value(1),
                 QStringLiteral("Промежуток унимодальности: [0.44;1000,00]"));
        ExpectSameAs(PlainRun("0", "1e3"), answerer);

        QGuiApplication::clipboard()->setText(QStringLiteral("0.5"));
        form->edt_a->selectAll();
        QTest::keyClick(form->edt_a, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->edt_a->text(), QStringLiteral("0.5"));
        QTest::keyClick(form->edt_a, Qt::Key_Return);
        // The run with "1e3" brought up no message, so the list holds this one alone. The point
        // gets in by pasting, but with the comma as separator the search run rejects it.
        QCOMPARE(answerer.texts, QStringList{kBadData});
    }

    // Every kind of change clears the output, even one that leaves the same number.
    void changeReaction_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("textB");
        QTest::newRow("type a comma after 3") << "type"
                                              << "3,";
        QTest::newRow("Backspace") << "backspace"
                                   << "";
        QTest::newRow("cut") << "cut"
                             << "";
        QTest::newRow("paste") << "paste"
                               << "37";
        QTest::newRow("undo") << "undo"
                              << "3";
    }

    void changeReaction() {
        QFETCH(QString, edit);
        QFETCH(QString, textB);
        QLineEdit* field = form->edt_b;
        // Undo needs something to take back. The 4 is typed before the run, because typing it
        // afterwards would clear the output by itself and hide what the undo does.
        if (edit == QLatin1String("undo")) {
            TypeCharacter(field, '4');
            QCOMPARE(field->text(), QStringLiteral("34"));
        }
        QTest::keyClick(form->btnRun, Qt::Key_Return);
        QVERIFY(ReportShown());
        QVERIFY(!Cell(1, 3).isEmpty());
        field->setCursorPosition(static_cast<int>(field->text().size()));
        if (edit == QLatin1String("type")) {
            TypeCharacter(field, ',');
        } else if (edit == QLatin1String("backspace")) {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else if (edit == QLatin1String("cut")) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        } else if (edit == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(QStringLiteral("7"));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(field->text(), textB);
        QVERIFY(!ReportShown());
        QCOMPARE(form->ListBoxOutput->count(), 0);
        ExpectHeadersOnly();
        // Cut and Backspace leave the field empty, and then the button must be off as well.
        QCOMPARE(form->btnRun->isEnabled(), !textB.isEmpty());
    }

    // Blank here means made up of characters up to code 32: spaces, tabs, line ends and control
    // characters. The no-break space has code 160 and counts as content. Whether a text can be
    // read as a number does not matter for the button, so "-" and "," keep it on.
    void buttonFollowsTheTexts_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both filled") << "0"
                                     << "3" << true;
        QTest::newRow("a empty") << ""
                                 << "3" << false;
        QTest::newRow("b empty") << "0"
                                 << "" << false;
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("a spaces") << "   "
                                  << "3" << false;
        QTest::newRow("b tab and newline") << "0"
                                           << "\t\n"
                                           << false;
        QTest::newRow("a codes 1 and 31") << QString(QChar(1)) + QChar(31) << "3" << false;
        QTest::newRow("a no-break space is not blank") << QString(QChar(0xA0)) << "3" << true;
        QTest::newRow("padded texts") << " 1 "
                                      << "\t2\t" << true;
        QTest::newRow("unreadable but filled") << "-"
                                               << "," << true;
    }

    void buttonFollowsTheTexts() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, enabled);
        // setText reports a change when the new text differs from the old one. Going through "9"
        // makes every row a true change, even the one that equals the start texts 0 and 3.
        form->edt_a->setText(QStringLiteral("9"));
        form->edt_b->setText(QStringLiteral("9"));
        SetTexts(a, b);
        QCOMPARE(form->btnRun->isEnabled(), enabled);
        QCOMPARE(form->InputsFilled(), enabled);
    }

    void emptyFieldDisablesEnterAndADigitEnablesIt() {
        // Counts the clicks that Enter brings about. With the button off, Enter in the field must
        // give none; after the digit the same key gives one.
        QSignalSpy clicks(form->btnRun, &QPushButton::clicked);
        form->edt_a->setFocus();
        form->edt_a->selectAll();
        QTest::keyClick(form->edt_a, Qt::Key_Backspace);
        QVERIFY(!form->btnRun->isEnabled());
        QTest::keyClick(form->edt_a, Qt::Key_Return);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!ReportShown());
        TypeCharacter(form->edt_a, '1');
        QVERIFY(form->btnRun->isEnabled());
        QTest::keyClick(form->edt_a, Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(ReportLines().value(1), QStringLiteral("Промежуток унимодальности: [1,00; 3,00]"));
    }

    void enterClicksTheDefaultButton_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        // The window itself is among the targets, so a key that no control takes is covered too.
        // Six controls with six key combinations make 36 rows.
        const QStringList controls = {"btnRun",        "edt_a",          "edt_b",
                                      "ListBoxOutput", "MainStringGrid", "MainForm"};
        for (const QString& control : controls) {
            const auto row = [&control](const char* what, int key, int modifiers, int clicks) {
                QTest::newRow(qPrintable(control + ": " + what))
                    << control << key << modifiers << clicks;
            };
            row("Return", Qt::Key_Return, Qt::NoModifier, 1);
            // The keypad's Enter carries KeypadModifier by nature, so this flag must not count as
            // a modifier. Together with Ctrl, in the last row, it is refused again.
            row("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1);
            row("Shift+Return", Qt::Key_Return, Qt::ShiftModifier, 0);
            row("Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, 0);
            row("Alt+Return", Qt::Key_Return, Qt::AltModifier, 0);
            row("Ctrl+keypad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 0);
        }
    }

    void enterClicksTheDefaultButton() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        // The first run makes the report visible, since a hidden list could not take the focus
        // below.
        QTest::keyClick(form->btnRun, Qt::Key_Space);
        QVERIFY(ReportShown());
        QWidget* target = Control(control);
        target->setFocus();
        // The spy is made after the first run, so it counts what the tested key does and nothing
        // else.
        QSignalSpy spy(form->btnRun, &QPushButton::clicked);
        QTest::keyClick(target, static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        QCOMPARE(spy.count(), clicks);
        QVERIFY(ReportShown());
        QCOMPARE(Cell(1, 1), QStringLiteral("1,00"));
    }

    void spaceClicksTheButtonWhenItHasTheFocus() {
        QSignalSpy spy(form->btnRun, &QPushButton::clicked);
        QCOMPARE(QApplication::focusWidget(), form->btnRun);
        QTest::keyClick(form->btnRun, Qt::Key_Space);
        QCOMPARE(spy.count(), 1);
        QVERIFY(ReportShown());
    }

    // Escape is tried on the button, in a field and on the window itself, as each of them handles
    // its keys separately.
    void escapeDoesNotCloseTheWindow() {
        QTest::keyClick(form->btnRun, Qt::Key_Escape);
        QTest::keyClick(form->edt_a, Qt::Key_Escape);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(form->isVisible());
    }

    // Qt's own texts in the window come from its Russian catalogue, whatever the regional
    // settings of the test.
    void theFieldsContextMenuIsRussian_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("edt_a") << "edt_a";
        QTest::newRow("edt_b") << "edt_b";
    }

    void theFieldsContextMenuIsRussian() {
        QFETCH(QString, field);
        QWidget* edit = Control(field);
        QStringList actions;
        // The timer is declared after the list and so destroyed before it; its function holds a
        // reference to the list and must not run once that is gone.
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&actions] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Once the actions are noted, later ticks leave the list alone, so no entry is added
            // twice.
            if (!menu || !actions.isEmpty())
                return;
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    actions << action->text().section(QLatin1Char('\t'), 0, 0);
            menu->close();
        });
        reader.start(5);
        const QPoint middle = edit->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, middle, edit->mapToGlobal(middle));
        QCoreApplication::sendEvent(edit, &event);
        // Keeps the event loop running until the timer has seen the menu, or fails after a time
        // limit.
        QTRY_VERIFY(!actions.isEmpty());
        QCOMPARE(actions, (QStringList{"&Отменить действие", "&Повторить действие", "&Вырезать",
                                       "&Копировать", "В&ставить", "Удалить", "Выделить всё"}));
    }

    void theMessageBoxButtonComesFromTheRussianCatalogue() {
        MessageAnswerer answerer;
        // Two texts that are not numbers are the shortest way to a message box.
        SetTexts("x", "y");
        QTest::keyClick(form->edt_b, Qt::Key_Return);
        QCOMPARE(answerer.texts, QStringList{kBadData});
        // Qt's Russian catalogue keeps "OK" as it is; its neighbour shows that the catalogue
        // answers for the box's standard buttons.
        QCOMPARE(answerer.buttonTexts, QStringList{"OK"});
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    }

    // The left end 0 lies below sqrt(1/5), so the report begins the segment at 0.44. The point in
    // "0.44" is the same in both rows; the separator shows in the right end and in the results.
    // J(1) = 10/3 gives 3,33.
    void theDefaultRun_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("u");
        QTest::addColumn<QString>("j");
        QTest::newRow("comma") << ',' << "Промежуток унимодальности: [0.44;3,00]"
                               << "1,00"
                               << "3,33";
        QTest::newRow("point") << '.' << "Промежуток унимодальности: [0.44;3.00]"
                               << "1.00"
                               << "3.33";
    }

    void theDefaultRun() {
        QFETCH(char, separator);
        QFETCH(QString, segment);
        QFETCH(QString, u);
        QFETCH(QString, j);
        OpenForm(separator);
        MessageAnswerer answerer;
        // The key goes to whatever has the focus after the start, so this is what a user gets by
        // pressing Enter at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(ReportShown());
        QCOMPARE(ReportLines(), (QStringList{kDescription, segment}));
        QCOMPARE(Cell(1, 1), u);
        QCOMPARE(Cell(1, 2), j);
        QCOMPARE(Cell(1, 3), QStringLiteral("9"));
        ExpectSameAs(PlainRun("0", "3", separator), answerer);
        QVERIFY(answerer.texts.isEmpty());

        // A second run first clears what the first wrote, and shows the same.
        QTest::keyClick(form->btnRun, Qt::Key_Space);
        ExpectSameAs(PlainRun("0", "3", separator), answerer);
    }

    // The ways in which a run can end, as the window shows them.
    void howARunEnds_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reportShown");
        QTest::addColumn<bool>("headersOnly");
        // J takes the fifth power, and 10^70 to the fifth is 10^350, beyond the largest double of
        // about 1,8 * 10^308. The ends themselves can be read; it is J that overflows.
        const QString far = "1" + QString(70, '0');
        const QString farther = "2" + QString(70, '0');
        QTest::newRow("unreadable: minus alone") << "-"
                                                 << "3" << kBadData << false << true;
        QTest::newRow("unreadable: 1-2") << "0"
                                         << "1-2" << kBadData << false << true;
        QTest::newRow("unreadable: 1,2,3") << "1,2,3"
                                           << "3" << kBadData << false << true;
        QTest::newRow("unreadable: both") << "x"
                                          << "y" << kBadData << false << true;
        QTest::newRow("unreadable: point as decimal mark") << "0.5"
                                                           << "3" << kBadData << false << true;
        // 10^309 is itself too large for a double, so this row fails at reading and the report is
        // not shown.
        QTest::newRow("out of range: 10^309")
            << "0"
            << "1" + QString(309, '0') << kBadData << false << true;
        QTest::newRow("too short: reversed") << "3"
                                             << "0" << kShortSegment << false << true;
        QTest::newRow("too short: equal ends") << "1"
                                               << "1" << kShortSegment << false << true;
        // In double arithmetic 3 - 2,99 comes out slightly below 0,01, and the segment counts as
        // too short. In the next row 0,01 - 0 is 0,01 itself, and that run gets as far as the
        // check for unimodality.
        QTest::newRow("too short: 2,99 to 3") << "2,99"
                                              << "3" << kShortSegment << false << true;
        QTest::newRow("not unimodal: 0 to 0,01") << "0"
                                                 << "0,01"
                                                 << "" << true << true;
        // The right end 0,3 lies below sqrt(1/5), so no part of the segment is in the range where
        // J is unimodal.
        QTest::newRow("not unimodal: -5 to 0,3") << "-5"
                                                 << "0,3"
                                                 << "" << true << true;
        QTest::newRow("all done: spaces, sign, lone comma") << " , "
                                                            << "+3"
                                                            << "" << true << false;
        QTest::newRow("all done: 5000 to 6000") << "5000"
                                                << "6000"
                                                << "" << true << false;
        QTest::newRow("failure in column 1: J overflows")
            << far << farther << kBadData << true << true;
    }

    void howARunEnds() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, message);
        QFETCH(bool, reportShown);
        QFETCH(bool, headersOnly);
        MessageAnswerer answerer;
        // A complete run comes first, so the window is full of results when the tested texts are
        // put in; none of them may be left at the end.
        QTest::keyClick(form->btnRun, Qt::Key_Return);
        SetTexts(a, b);
        QTest::keyClick(form->edt_b, Qt::Key_Return);
        QCOMPARE(answerer.texts, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(ReportShown(), reportShown);
        // The report has two lines or none: the description of J and the verdict on the segment.
        QCOMPARE(form->ListBoxOutput->count(), reportShown ? 2 : 0);
        if (reportShown)
            QCOMPARE(ReportLines().value(0), kDescription);
        if (headersOnly)
            ExpectHeadersOnly();
        else
            QVERIFY(!Cell(1, 3).isEmpty());
        ExpectSameAs(PlainRun(a, b), answerer);
        QCOMPARE(form->edt_a->text(), a);
        QCOMPARE(form->edt_b->text(), b);
        // No button but OK may be offered: the box informs and does not ask.
        for (int buttons : answerer.buttonCounts)
            QCOMPARE(buttons, 1);
        for (const QString& title : answerer.titles)
            QCOMPARE(title, QGuiApplication::applicationDisplayName());

        // The window stays usable: the next run on a sound segment works normally.
        answerer.texts.clear();
        SetTexts("0", "3");
        QTest::keyClick(form->btnRun, Qt::Key_Space);
        QVERIFY(answerer.texts.isEmpty());
        QCOMPARE(Cell(1, 1), QStringLiteral("1,00"));
        QCOMPARE(Cell(1, 3), QStringLiteral("9"));
    }

    void theFarSegmentWritesJInTheExponentForm() {
        SetTexts("5000", "6000");
        QTest::keyClick(form->btnRun, Qt::Key_Space);
        QCOMPARE(Cell(1, 1), QStringLiteral("5000,00"));
        // The method stops slightly to the right of 5000, so J is a little above 3,125E18. The
        // test fixes the first digits and the exponent and leaves the digits between them open.
        QVERIFY(Cell(1, 2).startsWith(QStringLiteral("3,125")));
        QVERIFY(Cell(1, 2).endsWith(QStringLiteral("E18")));
        QCOMPARE(Cell(1, 3), QStringLiteral("17"));
    }

    void theGridSelectsWholeRowsAndIsReadOnly() {
        QTableWidget* grid = form->MainStringGrid;
        QTest::keyClick(form->btnRun, Qt::Key_Return);
        const QPoint inRow2 = grid->visualItemRect(grid->item(2, 2)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, inRow2);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->selectedRanges().size(), 1);
        QCOMPARE(grid->selectedRanges().at(0).topRow(), 2);
        QCOMPARE(grid->selectedRanges().at(0).bottomRow(), 2);
        // Four items and not five: the header cell in column 0 does not belong to the selection.
        // Two rows accordingly give eight.
        QCOMPARE(grid->selectedItems().size(), 4);
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(grid->selectedRanges().at(0).bottomRow(), 3);
        QCOMPARE(grid->selectedItems().size(), 8);

        // The header row takes neither the current cell nor the selection.
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(grid->currentRow(), 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(0, 1)).center());
        QCOMPARE(grid->currentRow(), 1);

        // A double click, F2 and plain typing are the usual ways to start editing a cell; none of
        // them may change it.
        const QString before = Cell(2, 2);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, inRow2);
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClicks(grid, "77");
        QCOMPARE(Cell(2, 2), before);
        QCOMPARE(Cell(1, 2), QStringLiteral("3,33"));
    }

    // Ctrl+C (or Ctrl+Insert) in the table copies the selected rows as lines of TAB-separated
    // cells; after Ctrl+A the whole table, headers included.
    void copyingFromTheTable_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("copied");
        const QString whole = QStringLiteral(
            "\tМетод деления отрезка пополам\tМетод \"золотого сечения\"\tМетод парабол\tМетод "
            "Ньютона\n"
            "Точка минимума (u):\t1,00\t1,00\t1,00\t1,00\n"
            "Минимум (J(u)):\t3,33\t3,33\t3,33\t3,33\n"
            "Число шагов:\t9\t12\t7\t2");
        QTest::newRow("the current row at start")
            << "none" << int(Qt::Key_C) << "1,00\t1,00\t1,00\t1,00";
        QTest::newRow("a clicked row") << "click row 3" << int(Qt::Key_C) << "9\t12\t7\t2";
        QTest::newRow("two rows") << "rows 2 and 3" << int(Qt::Key_C)
                                  << "3,33\t3,33\t3,33\t3,33\n9\t12\t7\t2";
        QTest::newRow("two rows, Ctrl+Insert")
            << "rows 2 and 3" << int(Qt::Key_Insert) << "3,33\t3,33\t3,33\t3,33\n9\t12\t7\t2";
        QTest::newRow("every row by dragging") << "rows 1 to 3" << int(Qt::Key_C) << whole;
        QTest::newRow("Ctrl+A") << "Ctrl+A" << int(Qt::Key_C) << whole;
    }

    void copyingFromTheTable() {
        QFETCH(QString, selection);
        QFETCH(int, key);
        QFETCH(QString, copied);
        QTableWidget* grid = form->MainStringGrid;
        QTest::keyClick(form->btnRun, Qt::Key_Return);
        // A known text goes in first, so a copy that does nothing is noticed and what an earlier
        // test left there is not mistaken for the result.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        grid->setFocus();
        const auto clickRow = [grid](int row, Qt::KeyboardModifiers modifiers) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                              grid->visualItemRect(grid->item(row, 2)).center());
        };
        if (selection == QLatin1String("click row 3")) {
            clickRow(3, {});
        } else if (selection == QLatin1String("rows 2 and 3")) {
            clickRow(2, {});
            QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        } else if (selection == QLatin1String("rows 1 to 3")) {
            // A click on row 1 and a Shift+click on row 3 extend the selection over the rows
            // between them.
            clickRow(1, {});
            clickRow(3, Qt::ShiftModifier);
        } else if (selection == QLatin1String("Ctrl+A")) {
            QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        }
        QTest::keyClick(grid, static_cast<Qt::Key>(key), Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        // Copying changes nothing in the window.
        QCOMPARE(Cell(1, 1), QStringLiteral("1,00"));
        QVERIFY(ReportShown());
    }

    void dragExtendsTheSelectionOverRows() {
        QTableWidget* grid = form->MainStringGrid;
        QWidget* viewport = grid->viewport();
        const QPoint from = grid->visualItemRect(grid->item(1, 3)).center();
        const QPoint to = grid->visualItemRect(grid->item(3, 1)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // The event is built by hand to say that the left button is still held during the move;
        // without that the grid would see a plain move and not extend the selection. The drag also
        // runs backwards over the columns, from 3 to 1, which must make no difference as whole
        // rows are selected.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        QCOMPARE(grid->selectedRanges().size(), 1);
        QCOMPARE(grid->selectedRanges().at(0).topRow(), 1);
        QCOMPARE(grid->selectedRanges().at(0).bottomRow(), 3);
    }
};

} // namespace korvane

using korvane::KorvaneWindowTest;
// Creates the QApplication that widgets need before any test runs, then calls the slots. The class
// is declared in a source file and not in a header, so the moc output has to be included here,
// after the class.
QTEST_MAIN(KorvaneWindowTest)
#include "UKorvaneTest.moc"
