// SPDX-License-Identifier: GPL-3.0-or-later
// The study window's report with real widgets on the offscreen platform: "Отчёт…", its dialog
// with the student's fields and its save dialog, and the report it writes, which is korvane-table's
// for the same run.

#include "BoxAnswerer.h"
#include "StudyWait.h"

#include "study/ReportDialog.h"
#include "study/StudyWindow.h"
#include "window/UKorvane.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace korvane {

namespace {

// The path typed into the save dialog's name field, as a user types it. (selectFile sets the
// field only while it has no focus, and the dialog takes the focus when its window is activated,
// which comes at no set time.)
void TypePath(QFileDialog& dialog, const QString& path) {
    // The field is found by the object name that Qt's own dialog gives it. Where there is no such
    // child nothing is typed, and the dialog is accepted with the name it already had.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
}

// Answers the report's dialog with the button given, the save dialog after it with the filter
// and the path given, and the boxes after those with OK, keeping what they showed.
class SaveDialogAnswerer {
public:
    // Make it before the click that opens the report's dialog and keep it until the window is idle
    // again, for it answers only while it exists. The filter must be the full text of an entry in
    // the list of file types; the path may lack an extension.
    SaveDialogAnswerer(QString filter, QString path,
                       QDialogButtonBox::StandardButton who = QDialogButtonBox::Ok)
        : filter_(std::move(filter)), path_(std::move(path)), who_(who) {
        // The timer fires from whichever event loop is running, so a modal dialog is answered even
        // if the click that opened it has not returned yet. The lambda holds this; timer_ is a
        // member and stops with the object.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }
    // the texts of the report's dialog as it opened
    QStringList asked;
    // Replaced, not added to, at each save dialog. If it is still empty afterwards, no save dialog
    // came up.
    QStringList filters;
    // One text for each box answered, in the order shown; empty when no box was shown.
    QStringList messages;

private:
    // One tick answers at most one window, the active modal one, and the next tick looks again. A
    // window that is not visible yet is left for a later tick. The window's type alone picks the
    // answer, so no record is kept of how far the exchange has got.
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* report = qobject_cast<ReportDialog*>(modal); report && report->isVisible()) {
            // Read before the button is clicked, while the dialog still shows the texts it opened
            // with. Each opening adds three entries: student, group, variant.
            asked << report->studentEdit->text() << report->groupEdit->text()
                  << report->variantNumberEdit->text();
            QTest::mouseClick(report->findChild<QDialogButtonBox*>()->button(who_), Qt::LeftButton);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            messages << box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || !dialog->isVisible())
            return;
        filters = dialog->nameFilters();
        // chosen as a user chooses it, from the list of file types
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // Each Down key moves one entry on, and the loop stops as soon as the wanted filter is
        // current: from a first entry PDF, one key reaches XHTML as the second. The count bounds
        // the loop, so a filter that is not in the list cannot keep it running, and a missing
        // combo box skips it.
        for (int i = 0; types && types->currentText() != filter_ && i < types->count(); ++i)
            QTest::keyClick(types, Qt::Key_Down);
        TypePath(*dialog, path_);
        // QFileDialog declares accept() protected while QDialog has it public. The call through
        // the base is virtual, so the file dialog's own accept() still runs, with its handling of
        // the name and the filter.
        static_cast<QDialog*>(dialog)->accept();
    }
    QString filter_;
    QString path_;
    QDialogButtonBox::StandardButton who_;
    QTimer timer_;
};

// A file that cannot be opened gives the same empty array as an empty file, so callers go on to
// check for something the report must hold.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number of pictures, or -1 where the text does not read back as XML.
int InlinePictures(const QByteArray& xhtml) {
    // The name is compared without its prefix, and nested svg elements would count too. An error
    // at any point gives -1, even after some pictures were counted, so a report cut short cannot
    // pass for a whole one.
    QXmlStreamReader xml(xhtml);
    int pictures = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("svg"))
            ++pictures;
    return xml.hasError() ? -1 : pictures;
}

// korvane-table's report of the texts, with the window's regional separator and methods.
QByteArray TablesReport(const QString& path, const QStringList& args) {
    // The environment is the test's own with just the locale replaced, so that the program still
    // finds its libraries and settings. The Russian locale gives it the decimal comma, which the
    // window has from its ',' argument.
    QProcess table;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    table.setProcessEnvironment(environment);
    // the window's six methods
    table.start(QStringLiteral(KORVANE_TABLE),
                QStringList{QStringLiteral("--fibonacci"), QStringLiteral("--brent"),
                            QStringLiteral("--report"), path} +
                    args);
    // The file is complete only once the program has ended, hence the wait of up to a minute
    // before reading. If the program did not start, there is no file and the result is empty,
    // which fails the comparison with the window's report.
    table.waitForFinished(60000);
    return Contents(path);
}

} // namespace

// Each test gets a new main window and an empty folder. Open() runs the main window and brings up
// the study window from its grid; the test then fills in fields, presses the report button with an
// answerer in place, waits until the window is idle and reads the file from the folder. Reading
// earlier could find the file absent or half written.
class StudyReportTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;
    // a folder of each test's own
    std::unique_ptr<QTemporaryDir> directory;

    // Gives the main window a and b, runs it and opens the study window by a double click on the
    // first row of the first method's column. The run has to come first, since the study window
    // starts from its texts and numbers.
    StudyWindow& Open(const QString& a, const QString& b) {
        form->edt_a->setText(a);
        form->edt_b->setText(b);
        {
            // Answers boxes of the main window's run only. It ends with the block, before the test
            // makes an answerer of its own, so that the two never compete for one box.
            const BoxAnswerer answerer;
            QTest::mouseClick(form->btnRun, Qt::LeftButton);
        }
        const QTableWidget& grid = *form->MainStringGrid;
        // The rectangle of an item is in the viewport's coordinates, so the click is sent to the
        // viewport and not to the grid.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid.visualItemRect(grid.item(0, 1)).center());
        // QVERIFY contains a plain return, which would not compile in a function that returns a
        // reference. The lambda gives it a void function to return from.
        [&] { QVERIFY(form->StudyWindowShown() && form->StudyWindowShown()->isVisible()); }();
        return *form->StudyWindowShown();
    }
    // The report dialog's fields filled as a paste fills them: QTest types no Cyrillic keys.
    static void Fill(StudyWindow& study, const QString& name, const QString& group,
                     const QString& variant) {
        // The dialog's fields exist before it is first opened, so they can be filled while it is
        // hidden.
        study.reportDialog->studentEdit->setText(name);
        study.reportDialog->groupEdit->setText(group);
        study.reportDialog->variantNumberEdit->setText(variant);
    }
    QString Path(const QString& name) const { return directory->filePath(name); }

private slots:

    // The comma is the decimal separator, so the tests type 0,001 and not 0.001. The wait for
    // exposure comes before the first mouse click, and a failure here keeps the test function from
    // running.
    void init() {
        directory = std::make_unique<QTemporaryDir>();
        QVERIFY(directory->isValid());
        form = std::make_unique<TMainForm>(',');
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // The window goes first, so nothing of it is left using the folder when that is removed with
    // its files.
    void cleanup() {
        form.reset();
        directory.reset();
    }

    void fieldsAndButtonAreNamed() {
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        const ReportDialog& dialog = *study.reportDialog;
        // The variant field's accessible name is longer than its visible label, "Вариант:", which
        // is why names and labels are checked from separate lists.
        const QList<QPair<QWidget*, QString>> names = {{dialog.studentEdit, "Студент"},
                                                       {dialog.groupEdit, "Группа"},
                                                       {dialog.variantNumberEdit, "Номер варианта"},
                                                       {study.reportButton, "Отчёт…"}};
        for (const auto& [widget, name] : names)
            QCOMPARE(widget->accessibleName(), name);
        QCOMPARE(study.reportButton->text(), QStringLiteral("Отчёт…"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Отчёт"));
        // each field is labelled, its label its buddy
        const QList<QLineEdit*> fields = {dialog.studentEdit, dialog.groupEdit,
                                          dialog.variantNumberEdit};
        const QStringList labels = {"Студент:", "Группа:", "Вариант:"};
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // Stays empty when no label has the field as its buddy, and the comparison below then
            // fails.
            QString label;
            for (const QLabel* text : dialog.findChildren<QLabel*>())
                if (text->buddy() == fields[i])
                    label = text->text();
            QCOMPARE(label, labels[i]);
        }
    }

    // The dialog asks who hands the report in, with the texts of the last report; cancelled, no
    // report is written.
    void dialogKeepsItsTextsAndCancels() {
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        Fill(study, QStringLiteral("Петрова А. С."), QStringLiteral("ПИ-22"), QStringLiteral("12"));
        {
            // The block ends this answerer before the second one is made. With both alive, their
            // timers would both answer the next dialog, one with OK and the other with Cancel.
            const SaveDialogAnswerer answerer(QStringLiteral("PDF (*.pdf)"), Path("r"));
            QTest::mouseClick(study.reportButton, Qt::LeftButton);
            QVERIFY(WaitUntilIdle(study));
            QCOMPARE(answerer.messages, QStringList());
        }
        QVERIFY(Contents(Path("r.pdf")).startsWith("%PDF-"));
        const SaveDialogAnswerer answerer(QStringLiteral("PDF (*.pdf)"), Path("s"),
                                          QDialogButtonBox::Cancel);
        QTest::mouseClick(study.reportButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QCOMPARE(answerer.asked, QStringList({QStringLiteral("Петрова А. С."),
                                              QStringLiteral("ПИ-22"), QStringLiteral("12")}));
        // No filters were kept, so the save dialog never opened after Cancel.
        QCOMPARE(answerer.filters, QStringList());
        QVERIFY(!QFile::exists(Path("s.pdf")));
    }

    // Only a run that got to the methods has something to report.
    void buttonFollowsTheRun() {
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        QVERIFY(study.reportButton->isEnabled());
        // The ends are in the wrong order, a = 2 and b = 1, so the search stops before the methods
        // and the button must go off.
        study.aEdit->setText(QStringLiteral("2"));
        study.bEdit->setText(QStringLiteral("1"));
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QVERIFY(!study.reportButton->isEnabled());
        study.aEdit->setText(QStringLiteral("1"));
        study.bEdit->setText(QStringLiteral("2"));
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QVERIFY(study.reportButton->isEnabled());
        // a field edited after the run: the numbers shown are no longer its
        QTest::keyClick(study.bEdit, Qt::Key_5);
        QVERIFY(study.Stale());
        QVERIFY(!study.reportButton->isEnabled());
        // A new search makes the numbers shown belong to the fields again, and the button comes
        // back.
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QVERIFY(study.reportButton->isEnabled());
    }

    // The dialog proposes a name with the segment, in the folder saved into last.
    void dialogProposesTheSegmentInTheLastFolder() {
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        // The name carries the segment the methods ran on and not the text typed: a was given as
        // 0, but the run begins at 0,44.
        QCOMPARE(study.ProposedName(study.reportButton), QStringLiteral("отчёт_0,44_3"));
        const SaveDialogAnswerer answerer(QStringLiteral("PDF (*.pdf)"), Path("r"));
        QTest::mouseClick(study.reportButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QCOMPARE(answerer.messages, QStringList());
        QVERIFY(Contents(Path("r.pdf")).startsWith("%PDF-"));
        // The folder is taken from the path just saved to, not from where the dialog opened.
        QCOMPARE(study.SaveFolder(), directory->path());
    }

    // The window's report is korvane-table's for the same texts and the same student.
    void htmlReportIsTheTables_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("J on [0; 3]") << "0"
                                     << "3";
        QTest::newRow("a fault in column 3") << "1"
                                             << "2";
        // Near 1,4e14 neighbouring doubles are 1/32 apart. Read as doubles, these ends become
        // …376,03125 and …376,0625, with no number between them.
        QTest::newRow("the parabolas' guard") << "144276194791376,03"
                                              << "144276194791376,06";
    }
    void htmlReportIsTheTables() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        StudyWindow& study = Open(a, b);
        Fill(study, QStringLiteral("Иванов И. И."), QStringLiteral("ПМ-21"), QStringLiteral("7"));
        const SaveDialogAnswerer answerer(QStringLiteral("XHTML (*.html *.htm)"), Path("r"));
        QTest::mouseClick(study.reportButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        // The order matters too: PDF stands first in the list of file types.
        QCOMPARE(answerer.filters, QStringList({QStringLiteral("PDF (*.pdf)"),
                                                QStringLiteral("XHTML (*.html *.htm)")}));
        QCOMPARE(answerer.messages, QStringList());
        const QByteArray report = Contents(Path("r.html"));
        QCOMPARE(InlinePictures(report), 3);
        QVERIFY(report.contains("<b>Студент:</b> Иванов И. И.</p>"));
        QVERIFY(report.contains("<b>Группа:</b> ПМ-21</p>"));
        QVERIFY(report.contains("<b>Вариант:</b> 7</p>"));
        // The comparison is byte for byte. The two files are named differently, so a report that
        // mentioned its own file name would fail here.
        QCOMPARE(report, TablesReport(Path("t.html"),
                                      {QStringLiteral("--student"), QStringLiteral("Иванов И. И."),
                                       QStringLiteral("--group"), QStringLiteral("ПМ-21"),
                                       QStringLiteral("--variant"), QStringLiteral("7"), a, b}));
    }

    void aStudentsVariantIsReported() {
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        study.functionEdit->setText(QStringLiteral("(u - 2)^2"));
        study.aEdit->setText(QStringLiteral("-2"));
        study.bEdit->setText(QStringLiteral("20"));
        study.epsEdit->setText(QStringLiteral("0,001"));
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        // No dialog takes part here: the path is handed over directly, and an empty text back
        // means there was no error message.
        QCOMPARE(ReportAndWait(study, Path("f.html")), QString());
        const QByteArray report = Contents(Path("f.html"));
        QCOMPARE(InlinePictures(report), 3);
        QVERIFY(report.contains("<b>Функция:</b> f(u) = (u - 2)^2</p>"));
        QVERIFY(report.contains("<b>Первая производная:</b> f′(u) = 2*(u - 2)</p>"));
        QVERIFY(report.contains("<b>Eps:</b> 0,001</p>"));
        // The student's fields were left empty, so no student options are passed. The "--" ends
        // the options; without it the -2 that follows would look like one.
        QCOMPARE(report,
                 TablesReport(Path("g.html"),
                              {QStringLiteral("--function"), QStringLiteral("(u - 2)^2"),
                               QStringLiteral("--eps"), QStringLiteral("0,001"),
                               QStringLiteral("--"), QStringLiteral("-2"), QStringLiteral("20")}));
    }

    // The kind is the name's where it names one, else the chosen filter's, whose extension the
    // name then gets.
    void theKindIsTheNamesOrTheFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("PDF") << "PDF (*.pdf)"
                             << "отчёт"
                             << "отчёт.pdf" << true;
        // The point at the end is not doubled: "1,5." becomes "1,5.pdf" and not "1,5..pdf".
        QTest::newRow("PDF, a name with a point") << "PDF (*.pdf)"
                                                  << "1,5."
                                                  << "1,5.pdf" << true;
        // The ending .b names no kind of report, so it counts as part of the name and .html is
        // added after it.
        QTest::newRow("XHTML") << "XHTML (*.html *.htm)"
                               << "a.b"
                               << "a.b.html" << false;
        // The name wins over the filter whatever its letter case, and the file keeps the case as
        // typed.
        QTest::newRow("an .htm under PDF") << "PDF (*.pdf)"
                                           << "r.HTM"
                                           << "r.HTM" << false;
        QTest::newRow("a .pdf under XHTML") << "XHTML (*.html *.htm)"
                                            << "r.Pdf"
                                            << "r.Pdf" << true;
    }
    void theKindIsTheNamesOrTheFilters() {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(bool, pdf);
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        const SaveDialogAnswerer answerer(filter, Path(name));
        QTest::mouseClick(study.reportButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QCOMPARE(answerer.messages, QStringList());
        const QByteArray report = Contents(Path(written));
        // A file that was not written does not start with %PDF- either. For XHTML it is the
        // picture count below that shows the report exists, as empty text does not read as XML and
        // counts as -1.
        QCOMPARE(report.startsWith("%PDF-"), pdf);
        if (!pdf)
            QCOMPARE(InlinePictures(report), 3);
    }

    void aFileThatCannotBeWrittenSaysWhy() {
        StudyWindow& study = Open(QStringLiteral("0"), QStringLiteral("3"));
        // The folder "none" is never made, so opening the file for writing fails.
        const QString path = Path("none/r.pdf");
        const SaveDialogAnswerer answerer(QStringLiteral("PDF (*.pdf)"), path);
        QTest::mouseClick(study.reportButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QCOMPARE(answerer.messages, QStringList{QStringLiteral("не записать ") + path +
                                                QStringLiteral(": No such file or directory")});
        // Called directly, without the save dialog that would have added an extension. A name of
        // no known kind is refused before anything is created, as the check for the file shows.
        QCOMPARE(study.ExportReport(Path("r.txt")),
                 QStringLiteral("отчёт пишется в файл .pdf, .html или .htm: ") + Path("r.txt"));
        QVERIFY(!QFile::exists(Path("r.txt")));
    }
};

} // namespace korvane

// Makes the QApplication that the widgets need and runs the private slots as tests. The class with
// Q_OBJECT is in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(korvane::StudyReportTest)
#include "StudyReportTest.moc"
