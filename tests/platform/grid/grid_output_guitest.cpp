#include "platform/grid/grid_output.h"

#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

using grid::CellType;
using grid::GridModel;

class GridOutputTest : public QObject {
    Q_OBJECT

private slots:
    void textAndHtmlHoldTheWholeGrid();
    void copyPutsBothFormsOnTheClipboard();
    void printShowsHeadingAndCellsInChinese();
    void printFillsTheWidthBetweenTheMargins();
    void tallGridsPrintOnSeveralPages();
    void printToAnUnwritableFileFails();

private:
    // A week report: heading row, two classes, the merged footer row.
    static void FillReport(GridModel& model);
    // The text of the grid printed into a PDF file, as pdftotext reads it; empty when anything failed.
    static QString PrintedText(const GridModel& model, const QString& pdfPath);
};

void GridOutputTest::FillReport(GridModel& model) {
    const QStringList headings = {"  班级", "  男寝", "  女寝", "  教室", " 卫生区", "  合计"};
    for (int column = 0; column < headings.size(); ++column)
        model.SetCell(0, column, CellType::Text, headings[column]);
    for (int column = 1; column <= 5; ++column) {
        model.SetColumnType(column, CellType::Number);
        model.SetColumnAlignment(column, 1);
    }
    model.SetCell(1, 0, CellType::Text, "一班");
    model.SetCell(2, 0, CellType::Text, "<A&B>");
    for (int column = 1; column <= 5; ++column) {
        model.SetCell(1, column, CellType::Text, QString("%1.5").arg(column));
        model.SetCell(2, column, CellType::Text, "0.0");
    }
    model.Merge(3, 0, 3, 5);
    model.SetRangeAlignment(3, 0, 3, 0, 9);
    model.SetCell(3, 0, CellType::Text, "2017-9-10");
    model.SetRangeStyle(3, 0, 3, 0, 3);
    model.SetPrintHeading({"第一周各班卫生评分总计               ", "黑体", 15, true, 2});
    model.SetPageSetting(5, 180);
    model.SetPageSetting(1, 120);
}

QString GridOutputTest::PrintedText(const GridModel& model, const QString& pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    if (!grid::PrintGrid(model, &printer))
        return {};
    QProcess process;
    process.start("pdftotext", {"-enc", "UTF-8", pdfPath, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    // The CJK font maps a few characters (一, 生, 女) and their Kangxi radical look-alikes to one glyph,
    // and pdftotext reads some back as the radicals; compatibility normalisation maps them back.
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

void GridOutputTest::textAndHtmlHoldTheWholeGrid() {
    GridModel model(4, 6);
    FillReport(model);
    model.SetCell(1, 0, CellType::Text, "一\t班");

    QCOMPARE(grid::GridAsTabSeparatedText(model), QString("  班级\t  男寝\t  女寝\t  教室\t 卫生区\t  合计\n"
                                                          "一 班\t1.5\t2.5\t3.5\t4.5\t5.5\n"
                                                          "<A&B>\t0.0\t0.0\t0.0\t0.0\t0.0\n"
                                                          "2017-9-10\t\t\t\t\t\n"));

    const QString html = grid::GridAsHtmlTable(model);
    QCOMPARE(html.count("<tr>"), 4);
    QCOMPARE(html.count("<th"), 6);
    QCOMPARE(html.count("<td"), 13); // 2 rows of 6 and the footer as one cell
    QVERIFY(html.contains("<td colspan=\"6\"") || html.contains("colspan=\"6\""));
    QVERIFY(html.contains("<b>2017-9-10</b>"));
    QVERIFY(html.contains("&lt;A&amp;B&gt;"));
    QVERIFY(html.contains("<td align=\"right\">1.5</td>"));
}

void GridOutputTest::copyPutsBothFormsOnTheClipboard() {
    GridModel model(4, 6);
    FillReport(model);
    grid::CopyGridToClipboard(model);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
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
    for (const QString& expected : {"班级", "卫生区", "合计", "一班", "<A&B>", "5.5", "2017-9-10"})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    QVERIFY(text.indexOf("第一周") < text.indexOf("班级"));
    QCOMPARE(text.count('\f'), 1);
}

void GridOutputTest::printFillsTheWidthBetweenTheMargins() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    GridModel model(4, 6);
    FillReport(model);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("width.pdf"));
    QVERIFY(grid::PrintGrid(model, &printer));
    QProcess process;
    process.start("pdftotext", {"-bbox", "-enc", "UTF-8", dir.filePath("width.pdf"), "-"});
    QVERIFY(process.waitForFinished(30000) && process.exitCode() == 0);
    const QString boxes = QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);

    // Positions in points. The left margin is page setting 1 (12 mm), the right one the default 10 mm,
    // and each cell keeps 1 mm of padding inside its border.
    constexpr double kPointsPerMm = 72 / 25.4;
    const double pageWidth = QRegularExpression(R"re(<page width="([0-9.]+)")re").match(boxes).captured(1).toDouble();
    const auto box = [&](const QString& word) {
        const QRegularExpression pattern(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>)re" +
                                         QRegularExpression::escape(word) + "</word>");
        const QRegularExpressionMatch match = pattern.match(boxes);
        return std::pair{match.captured(1).toDouble(), match.captured(2).toDouble()};
    };
    // The first column's text starts at the left margin, the right-aligned footer ends at the right one.
    QVERIFY2(qAbs(box("一班").first - 13 * kPointsPerMm) < kPointsPerMm, qPrintable(boxes));
    QVERIFY2(qAbs(box("2017-9-10").second - (pageWidth - 11 * kPointsPerMm)) < kPointsPerMm, qPrintable(boxes));
}

void GridOutputTest::tallGridsPrintOnSeveralPages() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    GridModel model(121, 6);
    model.SetCell(0, 0, CellType::Text, "班级");
    for (int row = 1; row < 121; ++row)
        model.SetCell(row, 0, CellType::Text, QString("班%1").arg(row));
    const QString text = PrintedText(model, dir.filePath("tall.pdf"));
    QVERIFY(text.count('\f') >= 3);
    QVERIFY(text.contains("班1\n") || text.contains("班1 "));
    QVERIFY(text.contains("班120"));
}

void GridOutputTest::printToAnUnwritableFileFails() {
    GridModel model(2, 2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("/nonexistent-folder/grid.pdf");
    QVERIFY(!grid::PrintGrid(model, &printer));
}

QTEST_MAIN(GridOutputTest)
#include "grid_output_guitest.moc"
