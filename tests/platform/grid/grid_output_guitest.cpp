/*
 * Builds small and long class reports in a GridModel and checks what leaves the grid:
 * tab-separated text, an HTML table, the clipboard and printed pages. The text forms are compared
 * directly, while prints go to a PDF in a temporary folder and are read back through the poppler
 * command line tools. Other checks ask LayOutPrint for the computed layout and measure it with the
 * printer's own font metrics, and some hold that layout against the glyph positions found in the
 * PDF. The fill helpers and RowTexts supply both the input and the expected values, so a change in
 * them shifts what the checks look for.
 */
#include "platform/grid/grid_output.h"
#include "platform/grid/grid_print_layout.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

using grid::CellType;
using grid::GridModel;

// Each test makes its own model and printer, so the tests share no state and may run in any order.
// Those that read a PDF back skip themselves when pdftotext is not found.
class GridOutputTest : public QObject {
    Q_OBJECT

private slots:
    void textAndHtmlHoldTheWholeGrid();
    void copyPutsBothFormsOnTheClipboard();
    void printShowsHeadingAndCellsInChinese();
    void printCentresTheTableBetweenTheMargins();
    void tallGridsPrintOnSeveralPages();
    void printToAnUnwritableFileFails();
    void layoutFitsEveryTextInItsCell_data();
    void layoutFitsEveryTextInItsCell();
    void layoutFollowsTheOnScreenWidths();
    void longReportPrintsEveryTextWholeOnEveryPage();
    void printHonoursPageRangeCopiesAndOrientation();

private:
    // A week report: heading row, two classes, the merged footer row.
    static void FillReport(GridModel& model);
    // A term report of many classes with long names and nine-digit sums, all different.
    static void FillLongReport(GridModel& model, int classes, const QString& namePattern);
    // The report's header row and its five right-aligned number columns.
    static void WriteReportHeadings(GridModel& model);
    // Gives the texts of columns 1 to 5 for a class row. The filler and the checks both call it,
    // so the expected numbers are computed again from the row instead of being stored.
    static QStringList RowTexts(int row);
    // The text of the grid printed into a PDF file, as pdftotext reads it; empty when anything failed.
    static QString PrintedText(const GridModel& model, const QString& pdfPath);
    // Prints with the caller's printer, so a page range, copy count or orientation set beforehand
    // takes effect. The output file name must be set before the call, as the PDF is read back from
    // it.
    static QString PrintedText(const GridModel& model, QPrinter& printer);
    // What a poppler tool prints for a PDF file, compatibility-normalised; empty when it failed.
    static QString PdfTool(const QString& tool, const QStringList& arguments);
};

// Touches row 0 and columns 0 to 5, so the model needs at least six columns by then.
void GridOutputTest::WriteReportHeadings(GridModel& model) {
    // The leading blanks belong to the cell texts; the tab-separated export is expected to keep
    // them.
    const QStringList headings = {"  班级", "  男寝", "  女寝", "  教室", " 卫生区", "  合计"};
    for (int column = 0; column < headings.size(); ++column)
        model.SetCell(0, column, CellType::Text, headings[column]);
    // Column 0 holds names and keeps its default type and alignment. Alignment 1 comes out as
    // align="right" in the HTML test.
    for (int column = 1; column <= 5; ++column) {
        model.SetColumnType(column, CellType::Number);
        model.SetColumnAlignment(column, 1);
    }
}

// Writes rows 0 to 3 without resizing, so the caller passes a model of 4 rows and 6 columns.
void GridOutputTest::FillReport(GridModel& model) {
    WriteReportHeadings(model);
    model.SetCell(1, 0, CellType::Text, "一班");
    // Contains the characters that HTML reserves, so the export has to escape them to keep the
    // table intact.
    model.SetCell(2, 0, CellType::Text, "<A&B>");
    for (int column = 1; column <= 5; ++column) {
        // Column 1 gets "1.5" and column 5 gets "5.5". These are text cells standing in number
        // columns.
        model.SetCell(1, column, CellType::Text, QString("%1.5").arg(column));
        model.SetCell(2, column, CellType::Text, "0.0");
    }
    // The footer spans columns 0 to 5: the HTML shows one cell with colspan 6, the plain text one
    // filled field and five empty ones.
    model.Merge(3, 0, 3, 5);
    model.SetRangeAlignment(3, 0, 3, 0, 9);
    model.SetCell(3, 0, CellType::Text, "2017-9-10");
    // Style 3 means bold and italic together, as the HTML test reads it back.
    model.SetRangeStyle(3, 0, 3, 0, 3);
    // The heading ends in a run of blanks; the print test searches for the words without them.
    model.SetPrintHeading({"第一周各班卫生评分总计               ", "黑体", 15, true, 2});
    model.SetPageSetting(5, 180);
    // Given in tenths of a millimetre: 120 makes the 12 mm left margin that the centring test
    // reckons with.
    model.SetPageSetting(1, 120);
}

// Multiplying the row by 7 keeps the numbers apart, since the column adds at most 4: row 1 yields
// 8 to 11, row 2 yields 15 to 18. Padded to four digits, row 1 starts with "154320008.8". A number
// found in the PDF therefore belongs to one cell.
QStringList GridOutputTest::RowTexts(int row) {
    QStringList texts;
    for (int column = 1; column <= 4; ++column)
        texts << QString("15432%1.8").arg(row * 7 + column, 4, 10, QChar('0'));
    // The sum column has two decimals and its own leading digits, so it cannot equal a number of
    // the other columns; row 1 gives "617200001.25".
    texts << QString("6172%1.25").arg(row, 5, 10, QChar('0'));
    return texts;
}

// The name pattern must hold %1, which takes the row number and makes each class name different.
void GridOutputTest::FillLongReport(GridModel& model, int classes, const QString& namePattern) {
    // One row more for the headings and one for the footer: 100 classes make 102 rows, with the
    // classes in rows 1 to 100 and the footer in row 101. The size is set before any cell is
    // written, because callers pass in a smaller model.
    model.SetRowCount(classes + 2);
    model.SetColumnCount(6);
    model.SetDefaultColumnWidth(60);
    model.SetRowHeight(24);
    WriteReportHeadings(model);
    for (int row = 1; row <= classes; ++row) {
        model.SetCell(row, 0, CellType::Text, namePattern.arg(row));
        const QStringList texts = RowTexts(row);
        // The list counts from 0 while the number columns count from 1, hence the shift by one.
        for (int column = 1; column <= 5; ++column)
            model.SetCell(row, column, CellType::Text, texts[column - 1]);
    }
    const int footer = classes + 1;
    model.Merge(footer, 0, footer, 5);
    model.SetRangeAlignment(footer, 0, footer, 0, 9);
    model.SetCell(footer, 0, CellType::Text, "2017年9月4日");
    model.SetRangeStyle(footer, 0, footer, 0, 3);
    model.SetPrintHeading({"2017年卫生总计表               ", "黑体", 15, true, 2});
    model.SetPageSetting(5, 180);
    model.SetPageSetting(1, 120);
}

QString GridOutputTest::PdfTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot be started, runs longer than 30 seconds or returns a non-zero code gives
    // an empty string, which the callers treat as a failed step.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    // The CJK font maps a few characters (一, 生, 女) and their Kangxi radical look-alikes to one glyph,
    // and pdftotext reads some back as the radicals; compatibility normalisation maps them back. It
    // leaves the supplement radical ⻚ (for 页) alone.
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .replace(QChar(0x2EDA), QChar(0x9875));
}

QString GridOutputTest::PrintedText(const GridModel& model, QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat)
        printer.setOutputFormat(QPrinter::PdfFormat);
    // The file is read only after PrintGrid has reported success, so an empty result covers a
    // failed print as well as a failed tool.
    if (!grid::PrintGrid(model, &printer))
        return {};
    // The closing "-" sends the text to standard output, where PdfTool picks it up, and the
    // requested encoding matches its UTF-8 decoding.
    return PdfTool("pdftotext", {"-enc", "UTF-8", printer.outputFileName(), "-"});
}

QString GridOutputTest::PrintedText(const GridModel& model, const QString& pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    // The name has to be in place before the overload runs, since that one both prints to it and
    // reads it back.
    printer.setOutputFileName(pdfPath);
    return PrintedText(model, printer);
}

void GridOutputTest::textAndHtmlHoldTheWholeGrid() {
    GridModel model(4, 6);
    FillReport(model);
    // A tab inside a cell would look like a column break in the export, so the expected text below
    // has a blank in its place.
    model.SetCell(1, 0, CellType::Text, "一\t班");

    // Every line carries five tabs, the merged footer included, so a paste keeps six columns
    // throughout.
    QCOMPARE(grid::GridAsTabSeparatedText(model), QString("  班级\t  男寝\t  女寝\t  教室\t 卫生区\t  合计\n"
                                                          "一 班\t1.5\t2.5\t3.5\t4.5\t5.5\n"
                                                          "<A&B>\t0.0\t0.0\t0.0\t0.0\t0.0\n"
                                                          "2017-9-10\t\t\t\t\t\n"));

    const QString html = grid::GridAsHtmlTable(model);
    QCOMPARE(html.count("<tr>"), 4);
    // The heading row becomes header cells, which is why the count of data cells below leaves it
    // out.
    QCOMPARE(html.count("<th"), 6);
    QCOMPARE(html.count("<td"), 13); // 2 rows of 6 and the footer as one cell
    QVERIFY(html.contains("<td colspan=\"6\"") || html.contains("colspan=\"6\""));
    QVERIFY(html.contains("<b><i>2017-9-10</i></b>"));
    QVERIFY(html.contains("&lt;A&amp;B&gt;"));
    QVERIFY(html.contains("<td align=\"right\">1.5</td>"));
}

void GridOutputTest::copyPutsBothFormsOnTheClipboard() {
    GridModel model(4, 6);
    FillReport(model);
    grid::CopyGridToClipboard(model);
    // The clipboard keeps ownership of this object, so it is only read here and not deleted.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    // Comparing with the export functions is enough, as their content has a test of its own.
    QCOMPARE(mime->text(), grid::GridAsTabSeparatedText(model));
    QVERIFY(mime->hasHtml());
    QCOMPARE(mime->html(), grid::GridAsHtmlTable(model));
}

void GridOutputTest::printShowsHeadingAndCellsInChinese() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    GridModel model(4, 6);
    FillReport(model);
    const QString text = PrintedText(model, dir.filePath("report.pdf"));
    QVERIFY2(!text.isEmpty(), "nothing printed or pdftotext failed");
    // "黑体" is not installed here: the heading must still come out as Chinese text.
    QVERIFY2(text.contains("第一周各班卫生评分总计"), qPrintable(text));
    // Samples from the heading row, both class rows and the footer, with "5.5" standing for the
    // last number column.
    for (const QString& expected : {"班级", "卫生区", "合计", "一班", "<A&B>", "5.5", "2017-9-10"})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // Reading order in the extracted text stands in for position: the heading comes above the
    // column headings.
    QVERIFY(text.indexOf("第一周") < text.indexOf("班级"));
    // pdftotext ends each page with a form feed, so one of them means a single page.
    QCOMPARE(text.count('\f'), 1);
}

void GridOutputTest::printCentresTheTableBetweenTheMargins() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    GridModel model(4, 6);
    FillReport(model);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("width.pdf"));
    QVERIFY(grid::PrintGrid(model, &printer));
    // With -bbox the tool lists each word with its box in points, measured from the top left
    // corner of the page.
    const QString boxes = PdfTool("pdftotext", {"-bbox", "-enc", "UTF-8", dir.filePath("width.pdf"), "-"});
    QVERIFY(!boxes.isEmpty());

    // Positions in points. The left margin is page setting 1 (12 mm), the right one the default 10 mm.
    constexpr double kPointsPerMm = 72 / 25.4;
    const double pageWidth = QRegularExpression(R"re(<page width="([0-9.]+)")re").match(boxes).captured(1).toDouble();
    // Gives the left and right edge of the first word that equals the given text. When nothing
    // matches, both captures are empty and convert to 0, so the comparisons below fail rather than
    // pass by chance.
    const auto box = [&](const QString& word) {
        const QRegularExpression pattern(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>)re" +
                                         QRegularExpression::escape(word) + "</word>");
        const QRegularExpressionMatch match = pattern.match(boxes);
        return std::pair{match.captured(1).toDouble(), match.captured(2).toDouble()};
    };
    // The table stands as far from the left margin as from the right one; its texts stand where the
    // layout puts them: the first column's text at its left edge, the right-aligned footer at its right.
    const grid::PrintLayout layout = grid::LayOutPrint(model, &printer);
    // The layout counts in printer pixels and the PDF in points, 72 to the inch. At 1200 pixels
    // per inch, for example, one pixel is 0.06 points.
    const double pointsPerPixel = 72.0 / printer.resolution();
    const double tableLeft = layout.columnEdges.first() * pointsPerPixel;
    const double tableRight = layout.columnEdges.last() * pointsPerPixel;
    // Strictly greater, because this narrow table must leave free space on both sides; a table
    // that filled the width would make the centring check empty.
    QVERIFY(tableLeft > 12 * kPointsPerMm);
    // Compares the free space on the left with that on the right. One point of tolerance is about
    // a third of a millimetre.
    QVERIFY(qAbs((tableLeft - 12 * kPointsPerMm) - (pageWidth - 10 * kPointsPerMm - tableRight)) < 1);
    // Looks up where the layout puts a cell's text on the first page. An unknown cell gives an
    // empty rectangle at the origin.
    const auto cell = [&](int row, int column) {
        for (const grid::PrintedCell& printed : layout.CellsOnPage(0)) {
            if (printed.row == row && printed.column == column)
                return printed.textArea;
        }
        return QRectF();
    };
    // The left edge is compared for a left-aligned text and the right edge for a right-aligned
    // one, since the other edge depends on the width of the glyphs.
    QVERIFY2(qAbs(box("一班").first - cell(1, 0).left() * pointsPerPixel) < 1, qPrintable(boxes));
    QVERIFY2(qAbs(box("2017-9-10").second - cell(3, 0).right() * pointsPerPixel) < 1, qPrintable(boxes));
}

void GridOutputTest::tallGridsPrintOnSeveralPages() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    // No print heading and no page settings are given here, so this also prints a grid with its
    // defaults.
    GridModel model(121, 6);
    model.SetCell(0, 0, CellType::Text, "班级");
    for (int row = 1; row < 121; ++row)
        model.SetCell(row, 0, CellType::Text, QString("班%1").arg(row));
    const QString text = PrintedText(model, dir.filePath("tall.pdf"));
    // One form feed per page, so at least three pages.
    QVERIFY(text.count('\f') >= 3);
    // The character after the number matters: "班1" alone would also be found in "班10" or "班120".
    QVERIFY(text.contains("班1\n") || text.contains("班1 "));
    QVERIFY(text.contains("班120"));
}

void GridOutputTest::printToAnUnwritableFileFails() {
    GridModel model(2, 2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the file cannot be created and PrintGrid has to return false.
    printer.setOutputFileName("/nonexistent-folder/grid.pdf");
    QVERIFY(!grid::PrintGrid(model, &printer));
}

// The column names must match the names fetched in the test below. The two flags tell whether the
// body font has to go below 10 points and whether texts have to break into lines.
void GridOutputTest::layoutFitsEveryTextInItsCell_data() {
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QString>("namePattern");
    QTest::addColumn<bool>("shrinks");
    QTest::addColumn<bool>("wraps");
    // The %1 stays in the pattern until FillLongReport replaces it with the row number.
    const QString longName = "七年级(%1)班实验";
    const QString veryLongName = "七年级(%1)班实验班物理化学生物竞赛培优拓展提高班第二学期理科实验";
    QTest::newRow("A4 portrait") << QPageSize::A4 << QPageLayout::Portrait << longName << false << false;
    QTest::newRow("A4 landscape") << QPageSize::A4 << QPageLayout::Landscape << longName << false << false;
    // The narrower paper forces a smaller font with the same names that fit A4; the next row uses
    // names so long that shrinking alone is not enough.
    QTest::newRow("A5 portrait, smaller") << QPageSize::A5 << QPageLayout::Portrait << longName << true << false;
    QTest::newRow("A5 portrait, wrapped") << QPageSize::A5 << QPageLayout::Portrait << veryLongName << true << true;
}

// The layout that the print draws: every text fits its cell at its font as the printer measures it,
// every cell lies between the margins, and every row is on exactly one page under the column headings.
void GridOutputTest::layoutFitsEveryTextInItsCell() {
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QString, namePattern);
    QFETCH(bool, shrinks);
    QFETCH(bool, wraps);
    GridModel model(4, 6);
    FillLongReport(model, 100, namePattern);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(orientation);
    // Paper and orientation are set first, because the layout is computed for the printer as it
    // stands at the call.
    const grid::PrintLayout layout = grid::LayOutPrint(model, &printer);

    const double body = layout.bodyFont.pointSizeF();
    QVERIFY2(body >= grid::kPrintMinimumBodyPoints && body <= 11, qPrintable(QString::number(body)));
    QVERIFY(body < layout.headingFont.pointSizeF());
    // Ten points is the dividing line: a body font from 10 to 11 counts as full size, anything
    // from the minimum up to 10 as shrunk.
    QCOMPARE(body < 10, shrinks);
    QCOMPARE(layout.wraps, wraps);
    QVERIFY(layout.content.contains(layout.headingArea));
    // Metrics made for the printer give sizes in its pixels, the unit of the layout; screen
    // metrics could not be compared with it.
    const QFontMetricsF headingMetrics(layout.headingFont, &printer);
    QVERIFY(layout.headingArea.contains(
        headingMetrics.boundingRect(layout.headingArea, layout.headingFlags, layout.headingText)));

    // Rows at the natural height of their font, taller only for wrapped text.
    const double lineHeight = QFontMetricsF(layout.bodyFont, &printer).height();
    // Row 0 may not grow even when wrapping is on, as the column headings are short enough for one
    // line.
    for (int row = 0; row < model.RowCount(); ++row)
        QVERIFY2(layout.rowHeights[row] < 1.3 * lineHeight || (wraps && row > 0), qPrintable(QString::number(row)));

    // With several pages the rows must end above the page number; a single page may use the space
    // down to the margin.
    const double bottom = layout.pages.size() > 1 ? layout.pageNumberArea.top() : layout.content.bottom();
    // Counts on how many pages a row appears, despite its name. The final check wants exactly 1,
    // so 0 shows a lost row and 2 a repeated one.
    QVector<int> pageOfRow(model.RowCount(), 0);
    for (int page = 0; page < layout.pages.size(); ++page) {
        // A set, because a row contributes several cells to a page but must be counted once.
        QSet<int> rows;
        for (const grid::PrintedCell& cell : layout.CellsOnPage(page)) {
            const QString where =
                QString("page %1, cell %2,%3 \"%4\"").arg(page).arg(cell.row).arg(cell.column).arg(cell.text);
            const QFontMetricsF metrics(cell.font, &printer);
            // Measured with the cell's own flags, so alignment and line breaks are taken into
            // account.
            const QRectF needed = metrics.boundingRect(cell.textArea, cell.flags, cell.text);
            // Half a pixel on each side absorbs rounding in the measurement.
            QVERIFY2(cell.textArea.adjusted(-0.5, -0.5, 0.5, 0.5).contains(needed), qPrintable(where));
            QVERIFY2(cell.frame.contains(cell.textArea), qPrintable(where));
            QVERIFY2(cell.frame.left() >= layout.content.left() && cell.frame.right() <= layout.content.right() + 0.5,
                     qPrintable(where));
            QVERIFY2(cell.frame.top() >= layout.headingArea.bottom() && cell.frame.bottom() <= bottom + 0.5,
                     qPrintable(where));
            rows.insert(cell.row);
        }
        // Row 0 holds the column headings, which are repeated on every page; that is why the count
        // below leaves it out.
        QVERIFY(rows.contains(0));
        for (int row : rows) {
            if (row > 0)
                ++pageOfRow[row];
        }
    }
    for (int row = 1; row < model.RowCount(); ++row)
        QCOMPARE(pageOfRow[row], 1);
    // Guards against a loose layout: the 102 rows have to fit on three A4 portrait pages at most.
    if (paper == QPageSize::A4 && orientation == QPageLayout::Portrait)
        QVERIFY2(layout.pages.size() <= 3, qPrintable(QString::number(layout.pages.size())));
}

void GridOutputTest::layoutFollowsTheOnScreenWidths() {
    GridModel model(3, 4);
    model.SetColumnWidth(2, 128);
    model.SetCell(1, 0, CellType::Text, "一班");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Computes the layout anew on each call, so a change to the model shows in the next result.
    // There is one edge more than there are columns, and a width is the distance between two
    // neighbouring edges.
    const auto widths = [&] {
        const grid::PrintLayout layout = grid::LayOutPrint(model, &printer);
        QVector<double> result;
        for (int column = 0; column < model.ColumnCount(); ++column)
            result << layout.columnEdges[column + 1] - layout.columnEdges[column];
        return result;
    };
    QVector<double> printed = widths();
    QCOMPARE(printed[0], printed[1]);
    // Column 2 was set to 128, so a factor of two relies on a default width of 64.
    QCOMPARE(printed[2], 2 * printed[1]);
    // A text wider than its column widens that column only.
    model.SetCell(1, 0, CellType::Text, "七年级(11)班实验七年级(11)班实验");
    printed = widths();
    // Column 3 kept the default width and serves as the yardstick for the widened column.
    QVERIFY(printed[0] > printed[3] * 2);
    // The same ratio as before shows that the neighbours did not take part in the widening.
    QCOMPARE(printed[2], 2 * printed[1]);
}

void GridOutputTest::longReportPrintsEveryTextWholeOnEveryPage() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    GridModel model(4, 6);
    FillLongReport(model, 100, "七年级(%1)班实验");
    const QString text = PrintedText(model, dir.filePath("term.pdf"));
    QVERIFY2(!text.isEmpty(), "nothing printed or pdftotext failed");

    // The form feed that ends the last page leaves an empty piece after the split; it is dropped
    // so that the list length equals the page count.
    QStringList pages = text.split('\f');
    pages.removeLast(); // after the last page's form feed
    QVERIFY2(pages.size() >= 2 && pages.size() <= 3, qPrintable(QString::number(pages.size())));
    for (int page = 0; page < pages.size(); ++page) {
        for (const QString& expected : {"2017年卫生总计表", "班级", "男寝", "女寝", "教室", "卫生区", "合计"})
            QVERIFY2(pages[page].contains(expected), qPrintable(QString("page %1: %2").arg(page + 1).arg(expected)));
        QVERIFY(pages[page].indexOf("2017年卫生总计表") < pages[page].indexOf("班级"));
        // pdftotext drops the blanks between the page number's characters.
        QVERIFY2(pages[page].remove(' ').contains(QString("第%1页/共%2页").arg(page + 1).arg(pages.size())),
                 qPrintable(pages[page]));
    }
    // Splitting at white space allows whole-word comparison: a name or number that was cut or
    // broken over two lines would not be found.
    const QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (int row = 1; row <= 100; ++row) {
        QVERIFY2(words.contains(QString("七年级(%1)班实验").arg(row)), qPrintable(QString::number(row)));
        for (const QString& number : RowTexts(row))
            QVERIFY2(words.contains(number), qPrintable(number));
    }
    // The loop above has taken the blanks out of the stored pages by now, which does not matter
    // here because the date has none.
    QVERIFY(pages.last().contains("2017年9月4日"));

    // The text layer also holds what a clip would hide, so look at where the glyphs stand: every name
    // and number of the first page lies inside the border of its cell.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // This printer has the same settings as the one behind term.pdf, so its layout describes the
    // file already printed.
    const grid::PrintLayout layout = grid::LayOutPrint(model, &printer);
    const double pointsPerPixel = 72.0 / printer.resolution();
    // Only the first page is asked for, to match CellsOnPage(0) below.
    const QString boxes = PdfTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", dir.filePath("term.pdf"), "-"});
    const QRegularExpression wordPattern(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int checked = 0;
    for (const QRegularExpressionMatch& word : wordPattern.globalMatch(boxes)) {
        // Keeps class names and numbers with nine digits before the point, such as "154320008.8".
        // Headings and the page number are passed over.
        if (!word.captured(5).startsWith("七年级") && !word.captured(5).contains(QRegularExpression("^\\d{9}\\.")))
            continue;
        const QRectF glyphs(QPointF(word.captured(1).toDouble(), word.captured(2).toDouble()),
                            QPointF(word.captured(3).toDouble(), word.captured(4).toDouble()));
        bool inside = false;
        for (const grid::PrintedCell& cell : layout.CellsOnPage(0)) {
            // Converts the cell border from printer pixels to the points used by the word boxes.
            const QRectF frame(cell.frame.topLeft() * pointsPerPixel, cell.frame.bottomRight() * pointsPerPixel);
            inside = inside || frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(glyphs);
        }
        QVERIFY2(inside, qPrintable(word.captured(0)));
        ++checked;
    }
    // The row range is inclusive and each row has one name and five numbers, so rows 1 to 40 would
    // need 240 words. The count also fails when the tool returned nothing and the loop never ran.
    QCOMPARE(checked, (layout.pages[0].lastRow - layout.pages[0].firstRow + 1) * 6);
}

void GridOutputTest::printHonoursPageRangeCopiesAndOrientation() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    GridModel model(4, 6);
    FillLongReport(model, 100, "七年级(%1)班实验");
    // Reads the page count from pdfinfo. A failed tool leaves no match and gives 0, which none of
    // the checks accept.
    const auto pageCount = [](const QString& pdf) {
        const QString info = PdfTool("pdfinfo", {pdf});
        return QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    };

    QPrinter all(QPrinter::HighResolution);
    all.setOutputFileName(dir.filePath("all.pdf"));
    QVERIFY(!PrintedText(model, all).isEmpty());
    const int pages = pageCount(all.outputFileName());
    QVERIFY(pages >= 2);

    QPrinter second(QPrinter::HighResolution);
    second.setOutputFileName(dir.filePath("second.pdf"));
    // The range only counts once the print range mode is switched on, so both calls are needed.
    second.setPrintRange(QPrinter::PageRange);
    second.setFromTo(2, 2);
    const QString text = PrintedText(model, second);
    QCOMPARE(pageCount(second.outputFileName()), 1);
    // The layout still covers the whole report although the printer is limited to page 2, so index
    // 1 is the second page.
    const grid::PrintLayout layout = grid::LayOutPrint(model, &second);
    QVERIFY(text.contains(QString("七年级(%1)班实验").arg(layout.pages[1].firstRow)));
    QVERIFY(!text.contains("七年级(1)班实验"));
    QVERIFY(text.contains("2017年卫生总计表") && text.contains("卫生区"));
    // The printed page keeps its number and the total of the whole report instead of becoming page
    // 1 of 1. The text is copied first because remove() changes the string it is called on.
    QVERIFY(QString(text).remove(' ').contains(QString("第2页/共%1页").arg(pages)));

    // A PDF file cannot make copies itself, so the print repeats the pages.
    QPrinter copies(QPrinter::HighResolution);
    copies.setOutputFileName(dir.filePath("copies.pdf"));
    copies.setOutputFormat(QPrinter::PdfFormat);
    copies.setCopyCount(2);
    QVERIFY(!PrintedText(model, copies).isEmpty());
    // Where the printer claims to make copies itself, the file holds the report once; otherwise
    // two copies of a 3-page report make 6 pages.
    QCOMPARE(pageCount(copies.outputFileName()), copies.supportsMultipleCopies() ? pages : 2 * pages);

    QPrinter landscape(QPrinter::HighResolution);
    landscape.setOutputFileName(dir.filePath("landscape.pdf"));
    landscape.setPageOrientation(QPageLayout::Landscape);
    QVERIFY(!PrintedText(model, landscape).isEmpty());
    const QString info = PdfTool("pdfinfo", {landscape.outputFileName()});
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
    // pdfinfo gives width before height, so landscape shows as a larger first number.
    QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(info));
    // Printing and layout must agree on the page count. The cast gives both sides the same type,
    // which QCOMPARE needs.
    QCOMPARE(pageCount(landscape.outputFileName()), int(grid::LayOutPrint(model, &landscape).pages.size()));
}

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(GridOutputTest)
#include "grid_output_guitest.moc"
