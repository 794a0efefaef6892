// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportDocument.h"

#include "files/SaveWhole.h"
#include "plot/ComparePlot.h"
#include "plot/HeldPainter.h"
#include "plot/StudyPlot.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <qcustomplot.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace korvane {

namespace {

// The two forms of the report's text: XHTML for a browser, with its style sheet and the plots
// inline; and the rich text of QTextDocument, whose styles go on each element and whose plots
// are objects drawn in place.
enum class Markup { Xhtml, RichText };

// Dots per inch of the PDF. TextArea sizes the pages with it and the writer is set to it, so
// lengths in the layout and in the painter are the same pixels; a different value in one place
// would misplace text and footer.
constexpr int kPdfResolution = 600;
// The style sheet's @page rules repeat this margin for printed XHTML, so the two must change
// together.
constexpr double kMarginMillimetres = 15;
// the foot of a page: who hands the report in, and the page
constexpr double kFooterMillimetres = 8;

// A text as XML holds it: escaped, and without the characters that XML 1.0 cannot hold.
QString Text(const std::string& text) {
    QString kept;
    // Works on UTF-16 units. Both halves of a surrogate pair lie below 0xFFFE, so a character
    // outside the basic plane passes whole, while U+FFFE, U+FFFF and the control characters other
    // than tab, line feed and carriage return are dropped.
    for (const QChar c : QString::fromStdString(text))
        if (c.unicode() >= 0x20 ? c.unicode() < 0xFFFE : c == '\t' || c == '\n' || c == '\r')
            kept += c;
    return kept.toHtmlEscaped();
}

// Labelled lines, each text whole: one of several lines keeps its breaks.
QString Lines(const std::vector<ReportLine>& lines, Markup markup) {
    QString text;
    for (const ReportLine& line : lines)
        text += (markup == Markup::RichText ? QStringLiteral("<p style=\"margin: 3px 0;\"><b>")
                                            : QStringLiteral("<p class=\"line\"><b>")) +
                Text(line.label) + QStringLiteral(":</b> ") +
                Text(line.text).replace(QLatin1Char('\n'), QStringLiteral("<br/>")) +
                QStringLiteral("</p>\n");
    return text;
}

// The tables are set condensed; a steps table at the largest of these sizes at which its rows
// need no second line, since a row of more than one line may be split across two pages.
constexpr const char* kTableFamily = "DejaVu Sans Condensed";
constexpr double kResultsPoints = 8;
// Must run from largest to smallest, since StepsPoints takes the first that fits and falls back to
// the last. The first also sets the comparison table of the PDF.
constexpr double kStepsPoints[] = {7, 6.5, 6, 5.5, 5};
// a cell's padding and border on either side, in inches
constexpr double kCellFrame = 8.0 / 96;

// A table of the report, at the size given in the rich text. A steps table's rows keep to one
// line there.
QString Table(const ReportTable& table, Markup markup, bool steps, const QString& id,
              double points = kResultsPoints) {
    // The point size counts in the rich text alone, as XHTML takes its sizes from the style sheet
    // by class; the id is written in XHTML alone.
    const bool rich = markup == Markup::RichText;
    QString text;
    if (rich)
        text = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                              "width=\"100%\" style=\"border-collapse: collapse; "
                              "border-color: #999999; font-family: '") +
               QString::fromUtf8(kTableFamily) + QStringLiteral("'; font-size: ") +
               QString::number(points) + QStringLiteral("pt;\">\n");
    else
        // a wide table scrolls on a screen, and prints on its landscape page
        text = (steps ? QStringLiteral("<div class=\"wide\">") : QString()) +
               QStringLiteral("<table class=\"") +
               (steps ? QStringLiteral("steps") : QStringLiteral("results")) +
               QStringLiteral("\"") +
               (id.isEmpty() ? QString() : QStringLiteral(" id=\"") + id + QStringLiteral("\"")) +
               QStringLiteral(">\n");
    text += QStringLiteral("<thead><tr>");
    for (const std::string& header : table.headers)
        text += (rich ? QStringLiteral("<th bgcolor=\"#eeeeee\">") : QStringLiteral("<th>")) +
                Text(header) + QStringLiteral("</th>");
    text += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const ReportRow& row : table.rows) {
        if (row.gap) {
            // One cell spans as many columns as there are headers, so the gap's text keeps clear
            // of the column widths. A gap row without cells gives an empty line across the table.
            const QString span = QString::number(table.headers.size());
            text += rich ? QStringLiteral("<tr><td colspan=\"") + span +
                               QStringLiteral("\" align=\"center\"><i>")
                         : QStringLiteral("<tr class=\"gap\"><td colspan=\"") + span +
                               QStringLiteral("\">");
            text += Text(row.cells.empty() ? std::string() : row.cells.front());
            text += rich ? QStringLiteral("</i></td></tr>\n") : QStringLiteral("</td></tr>\n");
            continue;
        }
        text += QStringLiteral("<tr>");
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            // The numeric flags may be fewer than the cells; a column without a flag is set as
            // text, to the left.
            const bool number = i < table.numeric.size() && table.numeric[i];
            // StepsPoints measures the cells as unbroken lines, which holds only while they cannot
            // wrap here. In XHTML the class n does the same for numbers.
            const QString nowrap =
                rich && steps ? QStringLiteral(" style=\"white-space: nowrap;\"") : QString();
            text += !number ? QStringLiteral("<td") + nowrap + QLatin1Char('>')
                    : rich  ? QStringLiteral("<td align=\"right\"") + nowrap + QLatin1Char('>')
                            : QStringLiteral("<td class=\"n\">");
            text += Text(row.cells[i]) + QStringLiteral("</td>");
        }
        text += QStringLiteral("</tr>\n");
    }
    // The closing div must follow the same condition as the opening one above, or the XHTML is no
    // longer well-formed.
    return text + QStringLiteral("</tbody>\n</table>") +
           (!rich && steps ? QStringLiteral("</div>\n") : QStringLiteral("\n"));
}

// The text goes in as it is, so a caller passes it through Text first where it comes from the run.
// A new page is asked for in the rich text alone; in XHTML the sections of the style sheet start
// the pages.
QString Heading(int level, const QString& text, bool newPage, Markup markup) {
    const QString tag = QStringLiteral("h") + QString::number(level);
    const QString style = newPage && markup == Markup::RichText
                              ? QStringLiteral(" style=\"page-break-before: always;\"")
                              : QString();
    return QLatin1Char('<') + tag + style + QLatin1Char('>') + text + QStringLiteral("</") + tag +
           QStringLiteral(">\n");
}

// The front of the report: who, the variant, the program's own lines and the results.
QString Front(const ReportContent& content, Markup markup) {
    // Holds sections 1 and 2 for both forms. The numbers of the headings are written out by hand,
    // here and in the functions that add sections 3 to 5, so a section put in between means
    // renumbering those as well.
    QString text = QStringLiteral("<h1>") + Text(content.title) + QStringLiteral("</h1>\n");
    text += Lines(content.people, markup);
    text += Heading(2, QStringLiteral("1. Задание"), false, markup);
    text += Lines(content.variant, markup);
    if (!content.reportLines.empty()) {
        text += QStringLiteral("<p><b>Строки отчёта программы:</b></p>\n");
        for (const std::string& line : content.reportLines)
            text += (markup == Markup::RichText
                         ? QStringLiteral("<p style=\"margin: 3px 0 3px 16px;\">")
                         : QStringLiteral("<p class=\"quoted\">")) +
                    Text(line) + QStringLiteral("</p>\n");
    }
    if (!content.message.empty())
        text += QStringLiteral("<p><b>Сообщение программы:</b> ") + Text(content.message) +
                QStringLiteral("</p>\n");
    text += Heading(2, QStringLiteral("2. Результаты"), false, markup);
    text += Table(content.results, markup, false, QStringLiteral("results"));
    text += QStringLiteral("<p><b>Скорость сходимости</b></p>\n");
    text += Table(content.rates, markup, false, QStringLiteral("rates"));
    return text;
}

// The number counts from 1, one more than the plot's index in PlotsOf. The caption is escaped here
// and must come in raw.
QString Caption(int number, const std::string& caption) {
    return QStringLiteral("Рисунок ") + QString::number(number) + QStringLiteral(". ") +
           Text(caption);
}

// The largest size at which the steps table's rows fit the width on one line each: the widest
// cell of every column, and the longest word of its header, which may wrap.
double StepsPoints(const ReportTable& table, double width, QPaintDevice& device) {
    // Tries 7 points first and goes down by half a point, returning at the first size whose
    // columns fit. The width is in pixels of the device. A table without headers needs no width
    // and gets 7, which goes unused because Steps sets no table for it.
    for (const double points : kStepsPoints) {
        QFont font(QString::fromUtf8(kTableFamily));
        font.setPointSizeF(points);
        QFont bold = font;
        bold.setBold(true);
        // Metrics made for the PDF device count in its pixels, as the width does; metrics of the
        // screen would come out several times too small and every table would seem to fit.
        const QFontMetricsF cells(font, &device);
        const QFontMetricsF headers(bold, &device);
        double needed = 0;
        for (std::size_t i = 0; i < table.headers.size(); ++i) {
            double column = 0;
            // A header may break at its spaces, so its longest word sets the least width of the
            // column. The cells below are measured whole, as they do not wrap, and unescaped,
            // since an entity such as &lt; is drawn as one character.
            for (const QString& word :
                 QString::fromStdString(table.headers[i]).split(QLatin1Char(' ')))
                column = std::max(column, headers.horizontalAdvance(word));
            // Gap rows are passed over: their text runs across the table and would otherwise widen
            // the first column for nothing. Rows shorter than the headers simply add nothing to
            // the columns they lack.
            for (const ReportRow& row : table.rows)
                if (!row.gap && i < row.cells.size())
                    column = std::max(
                        column, cells.horizontalAdvance(QString::fromStdString(row.cells[i])));
            // The frame is converted to the device's pixels: at 600 dots per inch it is 8 / 96 *
            // 600 = 50 for each column, so a table of ten columns gives up 500 pixels before any
            // text.
            needed += column + kCellFrame * device.logicalDpiX();
        }
        if (needed <= width)
            return points;
    }
    // Not even the smallest size fits. The table is set at it all the same, and is then wider than
    // was allowed for.
    return kStepsPoints[std::size(kStepsPoints) - 1];
}

// A paragraph of the text, or nothing where it is empty.
QString Note(const std::string& text) {
    return text.empty() ? QString() : QStringLiteral("<p>") + Text(text) + QStringLiteral("</p>\n");
}

// The steps of every method, each after its heading, with what its table leaves out; in the
// rich text at the sizes given, a method to a page.
QString Steps(const ReportContent& content, Markup markup, const std::vector<double>& points = {}) {
    QString text = Heading(2, QStringLiteral("4. Ход методов"), false, markup);
    int number = 0;
    for (const ReportMethod& method : content.methods) {
        ++number;
        text += Heading(3,
                        QStringLiteral("4.") + QString::number(number) + QStringLiteral(". ") +
                            Text(method.heading),
                        markup == Markup::RichText && number > 1, markup);
        text += Note(method.note);
        if (!method.steps.headers.empty())
            text += Table(method.steps, markup, true,
                          QStringLiteral("steps-") + QString::number(method.column),
                          static_cast<std::size_t>(number) <= points.size()
                              ? points[static_cast<std::size_t>(number) - 1]
                              : kResultsPoints);
        if (!method.closingLine.empty())
            text += QStringLiteral("<p>") + Text(method.closingLine) + QStringLiteral("</p>\n");
    }
    return text;
}

QString ComparisonHeading(Markup markup) {
    return Heading(2, QStringLiteral("5. Сравнение по Eps"), false, markup);
}

// The plots of the report, in the order of their captions; the comparison's where it has one.
enum class Plot { Iterates, Convergence, Comparison };

// The position in this list is the plot's identity everywhere else: the index into the SVGs and
// the recorded pictures, the number in a [[plot N]] mark, and, plus one, the number in the
// caption. The comparison must stay last, because it may be absent and the indices 0 and 1 must
// not shift.
std::vector<Plot> PlotsOf(const ReportContent& content) {
    std::vector<Plot> plots = {Plot::Iterates, Plot::Convergence};
    if (content.comparison)
        plots.push_back(Plot::Comparison);
    return plots;
}

QSize LayoutOf(Plot which) {
    return which == Plot::Comparison ? QSize(kReportComparisonWidth, kReportComparisonHeight)
                                     : QSize(kReportPlotWidth, kReportPlotHeight);
}

// Plot::Comparison reads content.comparison without testing it, so it may be asked for only where
// the comparison is present. PlotsOf keeps to that.
void Draw(QCustomPlot& plot, const ReportContent& content, const StudyModel& model,
          const FunctionValues& values, Plot which) {
    plot.resize(LayoutOf(which));
    if (which == Plot::Comparison)
        DrawComparison(plot, content.comparison->plot);
    else if (which == Plot::Convergence)
        DrawConvergence(plot, model);
    else
        DrawIterates(plot, model, values);
}

// A plot of the model as SVG, laid out at the report's size.
QByteArray PlotSvg(const ReportContent& content, const StudyModel& model,
                   const FunctionValues& values, Plot which, QString& error) {
    // A widget that is never shown; it lives for one picture. The scale of 1 keeps the picture at
    // its layout's size, and the bytes returned mean something only while error is empty.
    QCustomPlot plot;
    Draw(plot, content, model, values, which);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    error = WritePicture(plot, PictureFormat::Svg, buffer, LayoutOf(which).width(),
                         LayoutOf(which).height(), 1);
    return buffer.data();
}

// Goes into the XHTML unescaped, so it must hold no < and no &, which would break the XML. The
// steps section uses the named page to print in landscape, and the header group of a table is
// repeated on every page it runs over.
constexpr const char* kStyle = R"(
@page { size: A4; margin: 15mm; }
@page steps { size: A4 landscape; margin: 15mm; }
body { font-family: "DejaVu Sans", sans-serif; font-size: 10pt; margin: 1em auto; max-width: 70em; }
h1 { font-size: 15pt; }
h2 { font-size: 13pt; margin-top: 1.2em; }
h3 { font-size: 11pt; }
h2, h3 { page-break-after: avoid; break-after: avoid; }
p.line { margin: 0.2em 0; }
p.quoted { margin: 0.2em 0 0.2em 2em; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #999; padding: 2px 4px; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; white-space: nowrap; }
tr { page-break-inside: avoid; break-inside: avoid; }
thead { display: table-header-group; }
table.results { font-size: 9pt; }
table.steps { font-family: "DejaVu Sans Condensed", "DejaVu Sans", sans-serif; font-size: 7pt; }
tr.gap td { text-align: center; font-style: italic; }
figure { margin: 1em 0; page-break-inside: avoid; break-inside: avoid; }
figure svg { display: block; width: 100%; height: auto; }
figcaption { text-align: center; }
section.plots { page-break-before: always; break-before: page; }
section.steps { page: steps; page-break-before: always; break-before: page; }
section.compare { page-break-before: always; break-before: page; }
div.wide { overflow-x: auto; }
)";

QByteArray Xhtml(const ReportContent& content, const std::vector<QByteArray>& plots) {
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                                  "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"ru\" "
                                  "xml:lang=\"ru\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>");
    text += Text(content.title);
    if (!content.footer.empty())
        text += QStringLiteral(": ") + Text(content.footer);
    text += QStringLiteral("</title>\n<style>") + QString::fromUtf8(kStyle) +
            QStringLiteral("</style>\n</head>\n<body>\n");
    text += Front(content, Markup::Xhtml);
    text += QStringLiteral("<section class=\"plots\">\n");
    text += Heading(2, QStringLiteral("3. Графики"), false, Markup::Xhtml);
    const auto figure = [&](std::size_t i, const std::string& caption) {
        QString svg = QString::fromUtf8(plots[i]);
        // inline: the picture's own XML declaration would end the document's well-formedness
        if (svg.startsWith(QStringLiteral("<?xml")))
            svg.remove(0, svg.indexOf(QStringLiteral("?>")) + 2);
        return QStringLiteral("<figure>") + svg.trimmed() + QStringLiteral("\n<figcaption>") +
               Caption(static_cast<int>(i) + 1, caption) +
               QStringLiteral("</figcaption></figure>\n");
    };
    text += figure(0, content.iteratesCaption);
    text += figure(1, content.convergenceCaption);
    if (!content.convergenceNote.empty())
        text += QStringLiteral("<p>") + Text(content.convergenceNote) + QStringLiteral("</p>\n");
    text += QStringLiteral("</section>\n<section class=\"steps\">\n");
    text += Steps(content, Markup::Xhtml);
    text += QStringLiteral("</section>\n");
    // the plot first, so that its caption stays with it; the table after it
    if (content.comparison)
        text += QStringLiteral("<section class=\"compare\">\n") + ComparisonHeading(Markup::Xhtml) +
                figure(2, content.comparison->caption) + Note(content.comparison->note) +
                Table(content.comparison->table, Markup::Xhtml, false, QStringLiteral("compare")) +
                QStringLiteral("</section>\n");
    if (!content.footer.empty())
        text += QStringLiteral("<p>") + Text(content.footer) + QStringLiteral("</p>\n");
    text += QStringLiteral("</body>\n</html>\n");
    return text.toUtf8();
}

// The plots of the rich text: each recorded as QCustomPlot draws it, and played back into the
// place the layout gives it, so that the PDF holds it as lines and text and not as pixels.
class PlotObjects : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Numbers from Qt's range for applications, so that they do not clash with its own object
    // types and properties. Part registers the handler under kType and PlacePlots writes all three
    // into the format; the layout calls this class back through them.
    static constexpr int kType = QTextFormat::UserObject + 1;
    static constexpr int kIndex = QTextFormat::UserProperty + 1;
    static constexpr int kSize = QTextFormat::UserProperty + 2;

    PlotObjects(const ReportContent& content, const StudyModel& model,
                const FunctionValues& values) {
        for (const Plot which : PlotsOf(content)) {
            QCustomPlot plot;
            Draw(plot, content, model, values, which);
            layouts_.push_back(LayoutOf(which));
            const HeldPainter<QCPPainter> painter;
            painter->begin(&pictures_.emplace_back());
            painter->setMode(QCPPainter::pmVectorized);
            painter->setMode(QCPPainter::pmNoCaching);
            plot.toPainter(&*painter, layouts_.back().width(), layouts_.back().height());
            painter->end();
        }
    }
    std::size_t Count() const { return pictures_.size(); }
    // the plot as wide as the width, in its layout's proportion
    QSizeF SizeAt(std::size_t index, double width) const {
        return {width, width * layouts_[index].height() / layouts_[index].width()};
    }

    // The layout asks here how much room to leave. The size was worked out by PlacePlots in the
    // document's pixels and travels in the format, so it must be set before the text is laid out.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        return format.property(kSize).toSizeF();
    }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        const auto index = static_cast<std::size_t>(format.property(kIndex).toInt());
        const QPicture& picture = pictures_[index];
        const QSize layout = layouts_[index];
        // a picture is played back at the resolution of the device it is drawn on
        const QPaintDevice& device = *painter->device();
        painter->save();
        painter->translate(rect.topLeft());
        // Two factors: from the layout's pixels to the rectangle given, and the inverse of the
        // enlargement that playback adds. With a picture at 96 dots per inch and a PDF at 600,
        // playback enlarges by 600 / 96 = 6.25 and the factor 96 / 600 = 0.16 cancels it, so the
        // plot fills the rectangle exactly.
        painter->scale(rect.width() / layout.width() * picture.logicalDpiX() / device.logicalDpiX(),
                       rect.height() / layout.height() * picture.logicalDpiY() /
                           device.logicalDpiY());
        painter->drawPicture(0, 0, picture);
        painter->restore();
    }

private:
    // Runs parallel to layouts_: the same index belongs to the same plot in both.
    std::vector<QPicture> pictures_;
    std::vector<QSize> layouts_;
};

// A part of the PDF: its text laid out on pages of one orientation.
struct PdfPart {
    std::unique_ptr<QTextDocument> document;
    QPageLayout layout;
};

QPageLayout A4(QPageLayout::Orientation orientation) {
    const qreal margin = kMarginMillimetres;
    return QPageLayout(QPageSize(QPageSize::A4), orientation,
                       QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

// The height of the text on a page of the layout, above its foot.
QSizeF TextArea(const QPageLayout& layout) {
    // An A4 page upright leaves 180 by 267 mm inside the margins, about 4250 by 6310 pixels. The
    // foot takes 8 / 25.4 * 600, about 189 pixels, from the height, and DrawFooter writes into
    // that strip.
    const QRect page = layout.paintRectPixels(kPdfResolution);
    const double foot = kFooterMillimetres / 25.4 * kPdfResolution;
    return QSizeF(page.width(), page.height() - foot);
}

PdfPart Part(const QString& html, QPageLayout::Orientation orientation, QPdfWriter& writer,
             PlotObjects& plots) {
    PdfPart part{std::make_unique<QTextDocument>(), A4(orientation)};
    QTextDocument& document = *part.document;
    // The device comes before the text, so that point sizes are turned into pixels of the PDF and
    // lines break where they will be printed. The document keeps pointers to the writer and to the
    // plots, which both have to outlive it.
    document.documentLayout()->setPaintDevice(&writer);
    document.documentLayout()->registerHandler(PlotObjects::kType, &plots);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    document.setDefaultFont(font);
    // The page layout already holds the margins; the document's own would be added to them and
    // narrow the text.
    document.setDocumentMargin(0);
    // laid out once, on pages of their size
    document.setPageSize(TextArea(part.layout));
    document.setHtml(html);
    return part;
}

// The place of a plot in the rich text: its mark behind an anchor that no text of the report can
// make, since every text is escaped, so that a name such as "[[plot 0]]" stays a name.
QString MarkText(std::size_t index) {
    return QStringLiteral("[[plot ") + QString::number(index) + QStringLiteral("]]");
}

QString AnchorName(std::size_t index) {
    return QStringLiteral("korvane-plot-") + QString::number(index);
}

QString PlotMark(std::size_t index) {
    return QStringLiteral("<a name=\"") + AnchorName(index) + QStringLiteral("\">") +
           MarkText(index) + QStringLiteral("</a>");
}

// The plot's mark, selected, where the anchor begins it; null where the document holds none.
QTextCursor FindMark(QTextDocument& document, std::size_t index) {
    const QString name = AnchorName(index);
    const QString text = MarkText(index);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (!part.isValid() || !part.charFormat().anchorNames().contains(name))
                continue;
            QTextCursor mark(&document);
            mark.setPosition(part.position());
            mark.setPosition(part.position() + static_cast<int>(text.size()),
                             QTextCursor::KeepAnchor);
            if (mark.selectedText() == text)
                return mark;
        }
    return {};
}

// Each plot's mark in the text becomes the plot, as wide as the page.
void PlacePlots(QTextDocument& document, const PlotObjects& plots) {
    const double width = document.pageSize().width();
    for (std::size_t i = 0; i < plots.Count(); ++i) {
        QTextCursor mark = FindMark(document, i);
        if (mark.isNull())
            continue;
        QTextCharFormat format;
        format.setObjectType(PlotObjects::kType);
        format.setProperty(PlotObjects::kIndex, static_cast<int>(i));
        format.setProperty(PlotObjects::kSize, plots.SizeAt(i, width));
        mark.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }
}

void DrawFooter(QPainter& painter, const QSizeF& area, const QString& who, const QString& page) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(7);
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor(90, 90, 90));
    const double foot = kFooterMillimetres / 25.4 * kPdfResolution;
    const QRectF line(0, area.height(), area.width(), foot);
    // who, on one line left of the page's number, shortened where it would reach it
    const QFontMetricsF metrics(font, painter.device());
    const double room = area.width() - metrics.horizontalAdvance(page) -
                        metrics.horizontalAdvance(QStringLiteral("MMMM"));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     metrics.elidedText(who.simplified(), Qt::ElideRight, room));
    painter.drawText(line, Qt::AlignRight | Qt::AlignBottom, page);
    painter.restore();
}

QByteArray Pdf(const ReportContent& content, const StudyModel& model, const FunctionValues& values,
               QString& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    writer.setTitle(QString::fromStdString(content.title));
    writer.setCreator(QStringLiteral("Korvane"));
    PlotObjects objects(content, model, values);
    QString front = Front(content, Markup::RichText);
    front += Heading(2, QStringLiteral("3. Графики"), true, Markup::RichText);
    const std::string captions[] = {content.iteratesCaption, content.convergenceCaption};
    for (std::size_t i = 0; i < std::size(captions); ++i)
        front += QStringLiteral("<p align=\"center\">") + PlotMark(i) +
                 QStringLiteral("</p>\n<p align=\"center\">") +
                 Caption(static_cast<int>(i) + 1, captions[i]) + QStringLiteral("</p>\n");
    if (!content.convergenceNote.empty())
        front += QStringLiteral("<p>") + Text(content.convergenceNote) + QStringLiteral("</p>\n");
    std::vector<PdfPart> parts;
    parts.push_back(Part(front, QPageLayout::Portrait, writer, objects));
    PlacePlots(*parts.back().document, objects);
    const double width = TextArea(A4(QPageLayout::Landscape)).width();
    std::vector<double> points;
    for (const ReportMethod& method : content.methods)
        points.push_back(StepsPoints(method.steps, width, writer));
    parts.push_back(
        Part(Steps(content, Markup::RichText, points), QPageLayout::Landscape, writer, objects));
    if (content.comparison) {
        parts.push_back(Part(ComparisonHeading(Markup::RichText) +
                                 QStringLiteral("<p align=\"center\">") + PlotMark(2) +
                                 QStringLiteral("</p>\n<p align=\"center\">") +
                                 Caption(3, content.comparison->caption) +
                                 QStringLiteral("</p>\n") + Note(content.comparison->note) +
                                 // as small as the steps, so that the table stands with its plot
                                 Table(content.comparison->table, Markup::RichText, false,
                                       QString(), kStepsPoints[0]),
                             QPageLayout::Portrait, writer, objects));
        PlacePlots(*parts.back().document, objects);
    }

    int pages = 0;
    for (const PdfPart& part : parts)
        pages += part.document->pageCount();
    writer.setPageLayout(parts.front().layout);
    const HeldPainter<QPainter> painter;
    if (!painter->begin(&writer)) {
        error = QStringLiteral("не начать PDF");
        return {};
    }
    int page = 0;
    for (const PdfPart& part : parts) {
        if (page > 0) {
            writer.setPageLayout(part.layout);
            writer.newPage();
        }
        const QSizeF area = part.document->pageSize();
        for (int i = 0; i < part.document->pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            ++page;
            painter->save();
            painter->translate(0, -i * area.height());
            const QRectF view(0, i * area.height(), area.width(), area.height());
            painter->setClipRect(view);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = view;
            context.palette.setColor(QPalette::Text, Qt::black);
            part.document->documentLayout()->draw(&*painter, context);
            painter->restore();
            DrawFooter(*painter, area, QString::fromStdString(content.footer),
                       QStringLiteral("стр. ") + QString::number(page) + QStringLiteral(" из ") +
                           QString::number(pages));
        }
    }
    if (!painter->end()) {
        error = QStringLiteral("не дописать PDF");
        return {};
    }
    return bytes;
}

} // namespace

QByteArray ReportBytes(const ReportContent& content, const StudyModel& model,
                       const FunctionValues& values, ReportFormat format, QString& error) {
    // Both branches report failure through this text alone, and one left from an earlier call
    // would pass for a new failure.
    error.clear();
    if (format == ReportFormat::Pdf)
        return Pdf(content, model, values, error);
    std::vector<QByteArray> plots;
    for (const Plot which : PlotsOf(content)) {
        plots.push_back(PlotSvg(content, model, values, which, error));
        // The first plot that fails ends the work, so no report goes out with a picture missing.
        if (!error.isEmpty())
            return {};
    }
    return Xhtml(content, plots);
}

QString SaveReport(const QString& path, ReportFormat format, const ReportContent& content,
                   const StudyModel& model, const FunctionValues& values) {
    // made whole before the file is touched
    QString error;
    QByteArray bytes;
    try {
        bytes = ReportBytes(content, model, values, format, error);
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("не хватает памяти");
    }
    if (error.isEmpty())
        error = SaveWhole(path, bytes);
    return error.isEmpty() ? QString()
                           : QStringLiteral("не записать ") + path + QStringLiteral(": ") + error;
}

} // namespace korvane

#include "ReportDocument.moc"
