// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class QChar;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace korvane {

class StudyWindow;
struct RunResult;

// The window's measures, in pixels at 96 dots per inch.
namespace layout {
inline constexpr int kLeft = 93;
inline constexpr int kTop = 194;
inline constexpr int kClientWidth = 862;
inline constexpr int kClientHeight = 253;
inline constexpr int kPanelHeight = 105;
inline constexpr std::array<int, 5> kColumnWidths = {155, 253, 203, 120, 120};
inline constexpr int kRowHeight = 35;
// The grid draws a line of this width after every column and every row.
inline constexpr int kGridLineWidth = 1;
inline constexpr int kReportLineHeight = 20;
} // namespace layout

// The one window of the program: the two fields, the button "Поиск", the report and the result
// table, with the search run bound to them.
class TMainForm : public QWidget {
    Q_OBJECT

public:
    // The regional decimal separator, as Qt's locale data gives it.
    explicit TMainForm(QWidget* parent = nullptr);
    // decimalSeparator: the separator of the regional settings, which the key filter of the
    // fields passes and with which the search run reads and writes numbers.
    explicit TMainForm(char decimalSeparator, QWidget* parent = nullptr);
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The controls; the window owns them.
    QFrame* pnlMain;
    QPushButton* btnRun;
    QLabel* lblCoord;
    QLabel* lbl_a;
    QLabel* lbl_b;
    QLineEdit* edt_a;
    QLineEdit* edt_b;
    QListWidget* ListBoxOutput;
    QTableWidget* MainStringGrid;
    QLabel* Label1;

    // The key filter: sets key to code 0 when the field must not receive it.
    void edt_aKeyPress(QChar& key);
    void edt_bKeyPress(QChar& key);
    void btnRunClick();
    void edt_aChange();
    void edt_bChange();
    void FormCreate();

    void FillHeaders();
    void ClearOutput();
    bool InputsFilled() const;

    // "Ход методов…": the study window of the latest run, at the method of the column (1 to 4).
    void OpenStudyWindow(int column);
    StudyWindow* StudyWindowShown() const { return studyWindow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The mark of a fraction that the fields let through: the comma, or the point where the
    // regional settings write fractions with it.
    char decimalSeparator_;

    void BuildControls();
    void ChangeReaction();
    bool FilterTypedText(QLineEdit* field, QEvent* event);
    void AttachStudyWindow();
    bool StudyOffered() const;
    void OfferStudyMenu(QPoint where, int column);
    void RunTextsChanged();
    void ShowRunInStudy();

    // the latest run, with the methods' traces, until either field changes
    std::unique_ptr<RunResult> lastRun_;
    StudyWindow* studyWindow_ = nullptr;
};

// The one window, set when the program creates it.
extern TMainForm* MainForm;

// Gives the running application Qt's own texts (the fields' context menu, the message box's
// button) in Russian, whatever the regional settings. False when Qt's Russian catalogue is not
// installed; those texts then stay in English.
bool InstallQtTranslations();

// PrKorvane's one argument, an addition to the start-up: "--study" among the arguments after the
// program's name. Every other argument is ignored.
bool AsksForStudy(const QStringList& arguments);
// The start-up with "--study", after the usual one: the search on the fields' texts as "Поиск"
// makes it, then the study window at the halving method.
void OpenStudyAtStart(TMainForm& form);

} // namespace korvane
