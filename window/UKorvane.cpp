// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/UKorvane.h"

#include "platform/NumberText.h"
#include "regional/RegionalSeparator.h"
#include "run/USearchRun.h"
#include "study/AboutKorvane.h"
#include "study/AccessibleWindow.h"
#include "study/StudyWindow.h"
#include "view/StudyFromRun.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>

namespace korvane {

TMainForm* MainForm = nullptr;

namespace {

// The study window's method of a column of the grid: the window's method that fills it.
int StudyMethodOfColumn(int column) {
    const int at = std::clamp(column, 1, kGridColumns - 1);
    for (const MethodDescription& method : RunMethods(kWindowMethods))
        if (method.column == at)
            return static_cast<int>(StudyIndex(method.id));
    return 0;
}

using namespace layout;

// Fixed stand-ins for the system colours that the window's design names.
const QColor kCream(255, 251, 240);
const QColor kActiveBorder(180, 180, 180);
const QColor kLight3D(227, 227, 227);
const QColor kHighlight(255, 255, 255);
const QColor kShadow(160, 160, 160);
const QColor kSelection(0, 120, 215);
const QColor kSelectionText(255, 255, 255);
const QColor kWindowText(0, 0, 0);
const QColor kHeaderLine(0, 0, 0);
const QColor kCellLine(192, 192, 192);

// "MS Sans Serif" is not at hand. DejaVu Sans Condensed has the Cyrillic letters and, at the
// same pixel heights and bold, is narrow enough for the captions to fit their places.
QFont SansBold(int pixelHeight) {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    return font;
}

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

bool IsHeaderCell(int column, int row) {
    return column == 0 || row == 0;
}

// The grid draws a cell's text this far in from the cell's left and top edges.
constexpr int kCellTextInset = 2;

// Writes a cell's text, with the whole text as its tooltip where the cell clips it. The header
// row and column also give the grid's own (hidden) headers their texts, by which a screen reader
// names the column and the row of a cell.
void SetCellText(QTableWidget& grid, int column, int row, const QString& text) {
    grid.item(row, column)->setText(text);
    const int room = grid.columnWidth(column) - kGridLineWidth - kCellTextInset;
    const bool clipped = QFontMetrics(grid.font()).horizontalAdvance(text) > room;
    grid.item(row, column)->setData(Qt::ToolTipRole, clipped ? QVariant(text) : QVariant());
    if (row == 0)
        grid.horizontalHeaderItem(column)->setText(text);
    if (column == 0)
        grid.verticalHeaderItem(row)->setText(text);
}

// What Ctrl+C in the grid copies: the selected cells, a row to a line, TABs between the cells of
// a line. When every result is selected (as after Ctrl+A), the headers go with them: the whole
// table.
QString SelectedCellsText(const QTableWidget& grid) {
    bool everyResultSelected = true;
    for (int row = 1; row < grid.rowCount(); ++row)
        for (int column = 1; column < grid.columnCount(); ++column)
            everyResultSelected = everyResultSelected && grid.item(row, column)->isSelected();
    QStringList lines;
    for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column)
            if (everyResultSelected || grid.item(row, column)->isSelected())
                cells << grid.item(row, column)->text();
        if (!cells.isEmpty())
            lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

// The four things of the search run, as views of the window's controls.

class FieldTexts final : public InputTexts {
public:
    FieldTexts(const QLineEdit& fieldA, const QLineEdit& fieldB) : a_(fieldA), b_(fieldB) {}
    std::string TextA() const override { return a_.text().toStdString(); }
    std::string TextB() const override { return b_.text().toStdString(); }

private:
    const QLineEdit& a_;
    const QLineEdit& b_;
};

class GridCells final : public ResultTable {
public:
    explicit GridCells(QTableWidget& grid) : grid_(grid) {}
    int RowCount() const override { return grid_.rowCount(); }
    void SetCell(int column, int row, const std::string& text) override {
        SetCellText(grid_, column, row, FromUtf8(text));
    }
    void ClearRow(int row) override {
        for (int column = 0; column < grid_.columnCount(); ++column)
            SetCellText(grid_, column, row, QString());
    }

private:
    QTableWidget& grid_;
};

class ListReport final : public Report {
public:
    explicit ListReport(QListWidget& list) : list_(list) {}
    void ClearLines() override { list_.clear(); }
    void SetLines(const platform::StringList& lines) override {
        list_.clear();
        for (const std::string& line : lines)
            list_.addItem(FromUtf8(line));
    }
    void SetShown(bool shown) override { list_.setVisible(shown); }

private:
    QListWidget& list_;
};

class BoxMessages final : public MessageOutput {
public:
    explicit BoxMessages(QWidget& owner) : owner_(owner) {}
    void ShowMessage(const std::string& text) override {
        QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                        FromUtf8(text), QMessageBox::Ok, &owner_);
        box.exec();
    }

private:
    QWidget& owner_;
};

// Each report line is 20 pixels high, whatever the font asks for.
class ReportLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kReportLineHeight);
        return size;
    }
};

// Paints a cell of the grid: its background, the lines after it, and its text 2 pixels in from
// the left and top, clipped to the cell.
class GridCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool header = IsHeaderCell(index.column(), index.row());
        const bool selected = !header && option.state.testFlag(QStyle::State_Selected);
        const QRect cell = option.rect.adjusted(0, 0, -kGridLineWidth, -kGridLineWidth);
        painter->save();
        painter->fillRect(cell, header ? kActiveBorder : selected ? kSelection : kLight3D);
        const QColor line = header ? kHeaderLine : kCellLine;
        painter->fillRect(
            QRect(cell.right() + 1, option.rect.top(), kGridLineWidth, option.rect.height()), line);
        painter->fillRect(
            QRect(option.rect.left(), cell.bottom() + 1, option.rect.width(), kGridLineWidth),
            line);
        painter->setClipRect(cell);
        painter->setFont(option.font);
        painter->setPen(selected ? kSelectionText : kWindowText);
        painter->drawText(cell.adjusted(kCellTextInset, kCellTextInset, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (!header && HasFocusRow(option, index))
            DrawFocusRowPart(painter, cell, index, selected ? kSelectionText : kWindowText);
        painter->restore();
    }

private:
    static bool HasFocusRow(const QStyleOptionViewItem& option, const QModelIndex& index) {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        return view && view->hasFocus() && view->currentIndex().row() == index.row();
    }

    // The focused grid frames its current row with a dotted line.
    static void DrawFocusRowPart(QPainter* painter, const QRect& cell, const QModelIndex& index,
                                 const QColor& colour) {
        painter->setPen(QPen(colour, 1, Qt::DotLine));
        painter->drawLine(cell.topLeft(), cell.topRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        if (index.column() == 1)
            painter->drawLine(cell.topLeft(), cell.bottomLeft());
        if (index.column() == index.model()->columnCount() - 1)
            painter->drawLine(cell.topRight(), cell.bottomRight());
    }
};

// The key filter shared by both fields: control characters, the decimal separator, the minus
// sign and the digits pass; every other character is dropped. Where the separator is the point,
// the point passes in place of the comma, which could not be read there.
void KeyFilter(QChar& key, char decimalSeparator) {
    const char16_t code = key.unicode();
    if (code < 32 || code == static_cast<unsigned char>(decimalSeparator) || code == u'-' ||
        (code >= u'0' && code <= u'9'))
        return;
    key = QChar(0);
}

// Keys outside the range of characters (Delete, the arrows, F1 and so on) edit or move, and a
// key held with Ctrl is a command of the field (copy, cut, paste, undo); what text they carry is
// not a typed character. The field itself types nothing for them.
bool TypesCharacters(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held =
        event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return event.key() < Qt::Key_Escape || event.key() == Qt::Key_unknown;
}

bool IsEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool IsDefaultButtonKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return IsEnterKey(event) && !(event.modifiers() & held);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  int fontHeight) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(SansBold(fontHeight));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit* MakeField(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(geometry);
    field->setFont(SansBold(15));
    return field;
}

// What a screen reader says of a control: its name and, when asked, more.
void Describe(QWidget& control, const QString& name, const QString& description) {
    control.setAccessibleName(name);
    control.setAccessibleDescription(description);
}

void SetColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

void SetBevelColours(QWidget& widget, const QColor& face) {
    SetColour(widget, QPalette::Window, face);
    SetColour(widget, QPalette::Light, kHighlight);
    SetColour(widget, QPalette::Dark, kShadow);
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : TMainForm(RegionalSeparator(), parent) {}

TMainForm::TMainForm(char decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      decimalSeparator_(decimalSeparator) {
    ReportAsWindow(*this);
    BuildControls();
    FormCreate();
    // Connected only now, so that setting the initial texts is no change.
    connect(edt_a, &QLineEdit::textChanged, this, &TMainForm::edt_aChange);
    connect(edt_b, &QLineEdit::textChanged, this, &TMainForm::edt_bChange);
    connect(btnRun, &QPushButton::clicked, this, &TMainForm::btnRunClick);
    AttachStudyWindow();
}

TMainForm::~TMainForm() {
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::BuildControls() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Одномерная минимизация"));
    move(kLeft, kTop);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansBold(13));
    SetColour(*this, QPalette::Window, kCream);
    SetColour(*this, QPalette::WindowText, kWindowText);
    setAutoFillBackground(true);

    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setGeometry(0, 0, kClientWidth, kPanelHeight);
    pnlMain->setFont(SansBold(13));
    pnlMain->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlMain->setLineWidth(2);
    SetBevelColours(*pnlMain, kActiveBorder);
    pnlMain->setAutoFillBackground(true);

    btnRun = new QPushButton(QStringLiteral("Поиск"), pnlMain);
    btnRun->setObjectName(QStringLiteral("btnRun"));
    btnRun->setGeometry(480, 11, 89, 23);
    btnRun->setFont(SansBold(16));
    // Drawn and announced as the default button; Enter is the window's, for every control alike
    // (see eventFilter).
    btnRun->setDefault(true);
    btnRun->setAutoDefault(false);

    lblCoord = MakeLabel(pnlMain, "lblCoord", QStringLiteral("Координаты отрезка (a < b):"),
                         QRect(16, 16, 208, 16), 13);
    lbl_a = MakeLabel(pnlMain, "lbl_a", QStringLiteral("a:"), QRect(248, 12, 16, 20), 16);
    lbl_b = MakeLabel(pnlMain, "lbl_b", QStringLiteral("b:"), QRect(368, 12, 16, 20), 16);
    edt_a = MakeField(pnlMain, "edt_a", QStringLiteral("0"), QRect(272, 10, 65, 24));
    edt_b = MakeField(pnlMain, "edt_b", QStringLiteral("3"), QRect(392, 10, 65, 24));

    ListBoxOutput = new QListWidget(pnlMain);
    ListBoxOutput->setObjectName(QStringLiteral("ListBoxOutput"));
    ListBoxOutput->setGeometry(16, 40, 841, 57);
    ListBoxOutput->setFont(SansBold(16));
    ListBoxOutput->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ListBoxOutput->setLineWidth(1);
    SetBevelColours(*ListBoxOutput, kActiveBorder);
    ListBoxOutput->setItemDelegate(new ReportLineDelegate(ListBoxOutput));
    ListBoxOutput->setUniformItemSizes(true);
    ListBoxOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxOutput->setVisible(false);

    MainStringGrid = new QTableWidget(kGridRows, kGridColumns, this);
    MainStringGrid->setObjectName(QStringLiteral("MainStringGrid"));
    MainStringGrid->setGeometry(0, kPanelHeight, kClientWidth, kClientHeight - kPanelHeight);
    MainStringGrid->setFont(SansBold(13));
    MainStringGrid->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MainStringGrid->setLineWidth(2);
    SetBevelColours(*MainStringGrid, kCream);
    // Where no cell lies, the grid shows the colour of its cells.
    SetColour(*MainStringGrid, QPalette::Base, kLight3D);
    MainStringGrid->horizontalHeader()->hide();
    MainStringGrid->verticalHeader()->hide();
    MainStringGrid->horizontalHeader()->setMinimumSectionSize(1);
    MainStringGrid->verticalHeader()->setMinimumSectionSize(1);
    MainStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MainStringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < kGridColumns; ++column)
        MainStringGrid->setColumnWidth(column, kColumnWidths[static_cast<std::size_t>(column)] +
                                                   kGridLineWidth);
    for (int row = 0; row < kGridRows; ++row)
        MainStringGrid->setRowHeight(row, kRowHeight + kGridLineWidth);
    MainStringGrid->setShowGrid(false);
    MainStringGrid->setItemDelegate(new GridCellDelegate(MainStringGrid));
    MainStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MainStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MainStringGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    MainStringGrid->setTabKeyNavigation(false);
    MainStringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MainStringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MainStringGrid->setWordWrap(false);
    for (int column = 0; column < kGridColumns; ++column)
        MainStringGrid->setHorizontalHeaderItem(column, new QTableWidgetItem());
    for (int row = 0; row < kGridRows; ++row)
        MainStringGrid->setVerticalHeaderItem(row, new QTableWidgetItem());
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            auto* item = new QTableWidgetItem();
            // Header cells take neither the selection nor the current cell.
            item->setFlags(IsHeaderCell(column, row) ? Qt::NoItemFlags
                                                     : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            MainStringGrid->setItem(row, column, item);
        }
    }
    // Like any grid at start, the current cell is the first one outside the headers.
    MainStringGrid->setCurrentCell(1, 1);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("b:"), QRect(16, 72, 16, 20), 16);
    Label1->stackUnder(pnlMain);
    HideFromScreenReaders(*Label1);

    Describe(*edt_a, QStringLiteral("a"), QStringLiteral("Левый конец отрезка"));
    Describe(*edt_b, QStringLiteral("b"), QStringLiteral("Правый конец отрезка"));
    Describe(*btnRun, QStringLiteral("Поиск"),
             QStringLiteral("Искать минимум на отрезке четырьмя методами"));
    Describe(*ListBoxOutput, QStringLiteral("Отчёт"),
             QStringLiteral("Унимодальность функции на отрезке"));
    Describe(*MainStringGrid, QStringLiteral("Результаты"),
             QStringLiteral("Точка минимума, минимум и число шагов каждого метода"));

    setTabOrder(btnRun, edt_a);
    setTabOrder(edt_a, edt_b);
    setTabOrder(edt_b, ListBoxOutput);
    setTabOrder(ListBoxOutput, MainStringGrid);
    btnRun->setFocus();

    for (QWidget* control :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(btnRun), static_cast<QWidget*>(edt_a),
          static_cast<QWidget*>(edt_b), static_cast<QWidget*>(ListBoxOutput),
          static_cast<QWidget*>(MainStringGrid)})
        control->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // "Поиск" is the default button: Enter clicks it from every control of the window.
        if (IsDefaultButtonKey(key) && btnRun->isEnabled()) {
            btnRun->click();
            return true;
        }
        // As the default button it would click itself on Enter with Shift, Ctrl or Alt too: that
        // Enter goes on to its parents, as from any other control.
        if (watched == btnRun && IsEnterKey(key)) {
            event->ignore();
            return true;
        }
        if (watched == MainStringGrid && key.matches(QKeySequence::Copy)) {
            const QString copied = SelectedCellsText(*MainStringGrid);
            if (!copied.isEmpty())
                QGuiApplication::clipboard()->setText(copied);
            return true;
        }
    }
    if (watched == edt_a || watched == edt_b)
        return FilterTypedText(static_cast<QLineEdit*>(watched), event);
    return QWidget::eventFilter(watched, event);
}

// Runs the key filter on every character typed into a field, by key or through an input
// method. Pasted text does not come this way and is taken as it is.
bool TMainForm::FilterTypedText(QLineEdit* field, QEvent* event) {
    const auto filter = [this, field](const QString& text) {
        QString kept;
        for (QChar key : text) {
            if (field == edt_a)
                edt_aKeyPress(key);
            else
                edt_bKeyPress(key);
            if (key.unicode() != 0)
                kept.append(key);
        }
        return kept;
    };
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.text().isEmpty() || !TypesCharacters(key))
            return false;
        const QString kept = filter(key.text());
        if (kept == key.text())
            return false;
        if (!kept.isEmpty()) {
            QKeyEvent rest(QEvent::KeyPress, key.key(), key.modifiers(), kept, key.isAutoRepeat(),
                           static_cast<quint16>(key.count()));
            QCoreApplication::sendEvent(field, &rest);
        }
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        auto& input = static_cast<QInputMethodEvent&>(*event);
        const QString kept = filter(input.commitString());
        if (kept != input.commitString())
            input.setCommitString(kept, input.replacementStart(), input.replacementLength());
    }
    return false;
}

void TMainForm::edt_aKeyPress(QChar& key) {
    KeyFilter(key, decimalSeparator_);
}

void TMainForm::edt_bKeyPress(QChar& key) {
    KeyFilter(key, decimalSeparator_);
}

void TMainForm::btnRunClick() {
    const FieldTexts inputs(*edt_a, *edt_b);
    GridCells table(*MainStringGrid);
    ListReport report(*ListBoxOutput);
    BoxMessages messages(*this);
    // The methods run in their observed form, so that the study window shows the steps of
    // this very run.
    lastRun_ = std::make_unique<RunResult>(
        SearchRun({inputs, table, report, messages, decimalSeparator_, true}));
    ShowRunInStudy();
}

void TMainForm::edt_aChange() {
    ChangeReaction();
}

void TMainForm::edt_bChange() {
    ChangeReaction();
}

void TMainForm::ChangeReaction() {
    ClearOutput();
    btnRun->setEnabled(InputsFilled());
}

void TMainForm::FormCreate() {
    FillHeaders();
}

void TMainForm::FillHeaders() {
    GridCells table(*MainStringGrid);
    korvane::FillHeaders(table);
}

void TMainForm::ClearOutput() {
    GridCells table(*MainStringGrid);
    ListReport report(*ListBoxOutput);
    korvane::ClearOutput(table, report);
}

namespace {

// Double-clicks on the method headers, and the keys that ask the grid for its menu.
class StudyEntryFilter final : public QObject {
public:
    StudyEntryFilter(TMainForm& form, QTableWidget& grid)
        : QObject(&grid), form_(form), grid_(grid), viewport_(grid.viewport()) {}

    std::function<void(QPoint, int)> offerMenu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the two kinds of event concern the grid: others come while it is being destroyed.
        if (event->type() == QEvent::MouseButtonDblClick && watched == viewport_) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QModelIndex index = grid_.indexAt(at);
            if (index.isValid() && index.row() == 0 && index.column() > 0) {
                form_.OpenStudyWindow(index.column());
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress && watched == &grid_) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            const bool menuKey = key.key() == Qt::Key_Menu && key.modifiers() == Qt::NoModifier;
            const bool shiftF10 = key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier;
            if (menuKey || shiftF10) {
                const QRect cell = grid_.visualRect(grid_.currentIndex());
                offerMenu(cell.center(), std::max(1, grid_.currentColumn()));
                return true;
            }
        }
        return false;
    }

private:
    TMainForm& form_;
    QTableWidget& grid_;
    const QObject* viewport_;
};

} // namespace

void TMainForm::AttachStudyWindow() {
    for (int column = 1; column < kGridColumns; ++column)
        MainStringGrid->item(0, column)->setToolTip(
            QStringLiteral("Двойной щелчок или «Ход методов…» в меню таблицы: как метод шёл к "
                           "ответу"));
    MainStringGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MainStringGrid, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        const QModelIndex index = MainStringGrid->indexAt(at);
        OfferStudyMenu(at, index.isValid() && index.column() > 0 ? index.column() : 1);
    });
    auto* filter = new StudyEntryFilter(*this, *MainStringGrid);
    filter->offerMenu = [this](QPoint at, int column) { OfferStudyMenu(at, column); };
    MainStringGrid->installEventFilter(filter);
    MainStringGrid->viewport()->installEventFilter(filter);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { OpenGuide(this); });
    // after the change reaction, which clears the run's table
    for (QLineEdit* field : {edt_a, edt_b})
        connect(field, &QLineEdit::textChanged, this, &TMainForm::RunTextsChanged);
}

// The run's texts changed: it is shown no more, and the study window says its numbers are stale.
void TMainForm::RunTextsChanged() {
    lastRun_.reset();
    if (studyWindow_)
        studyWindow_->OpenedTextsChanged();
}

// An open study window shows the latest run, with the row set to its texts.
void TMainForm::ShowRunInStudy() {
    if (studyWindow_ && studyWindow_->isVisible())
        studyWindow_->OpenRun(*lastRun_, edt_a->text(), edt_b->text(), decimalSeparator_,
                              studyWindow_->MethodIndex());
}

// A run that got to the methods, a first one that failed included, while its table is shown.
bool TMainForm::StudyOffered() const {
    return lastRun_ && lastRun_->searched;
}

// "Ход методов…" while a run is shown; "О программе…" always, the window having no menu bar.
void TMainForm::OfferStudyMenu(QPoint where, int column) {
    QMenu menu(this);
    menu.setAccessibleName(QStringLiteral("Меню таблицы"));
    if (StudyOffered())
        menu.addAction(QStringLiteral("Ход методов…"), this,
                       [this, column] { OpenStudyWindow(column); });
    menu.addAction(QStringLiteral("О программе…"), this, [this] { ShowAbout(this); });
    menu.exec(MainStringGrid->viewport()->mapToGlobal(where));
}

void TMainForm::OpenStudyWindow(int column) {
    if (!StudyOffered())
        return;
    if (!studyWindow_) {
        studyWindow_ = new StudyWindow(this);
        studyWindow_->PlaceBeside(*this);
    }
    studyWindow_->OpenRun(*lastRun_, edt_a->text(), edt_b->text(), decimalSeparator_,
                          StudyMethodOfColumn(column));
    studyWindow_->show();
    studyWindow_->raise();
    studyWindow_->activateWindow();
}

bool TMainForm::InputsFilled() const {
    if (platform::TrimBlanks(edt_a->text().toStdString()).empty())
        return false;
    return !platform::TrimBlanks(edt_b->text().toStdString()).empty();
}

bool InstallQtTranslations() {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(translator.release());
}

bool AsksForStudy(const QStringList& arguments) {
    return arguments.indexOf(QStringLiteral("--study"), 1) != -1;
}

void OpenStudyAtStart(TMainForm& form) {
    form.btnRunClick();
    form.OpenStudyWindow(1);
}

} // namespace korvane
