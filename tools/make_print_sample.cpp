// Prints a term report of 100 classes into a PDF file and turns its first page into a PNG file for
// the README, with pdftoppm (poppler-utils). Usage: make_print_sample <output.png>
#include "app/app_state.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_output.h"
#include "platform/grid/grid_print_layout.h"
#include "reports/report_definition.h"
#include "reports/report_grid.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Grades of ten classes each; the last class of a grade has the long name that schools give their
// special classes.
QString ClassName(int index) {
    // One entry for every ten indexes, so index must stay within 0 to 99.
    static const char* const grades[] = {"七年级", "八年级", "九年级", "高一",   "高二",
                                         "高三",   "七年级", "八年级", "九年级", "高一"};
    // The last four grades repeat earlier names, so from index 60 on the numbers start at 11 to
    // keep the names apart: index 0 is 七年级(1)班 and index 60 is 七年级(11)班.
    const int number = index % 10 + 1 + (index >= 60 ? 10 : 0);
    const QString suffix = index % 10 == 9 ? QStringLiteral("班实验") : QStringLiteral("班");
    return QStringLiteral("%1(%2)%3").arg(QString::fromUtf8(grades[index / 10])).arg(number).arg(suffix);
}

// Term sums of about a hundred inspection days, different for every class.
reports::AreaTotals SampleTotals(int index) {
    // Runs from 0 to 24.5 in half points and jumps between neighbours. Index 1 gives 37 / 2 = 18.5
    // and so the sums 4842, 4804.25, 4874.75 and 972.2.
    const double spread = (index * 37 % 50) / 2.0;
    return {4860.5 - spread, 4795 + spread / 2, 4902.5 - spread * 1.5, 968.5 + spread / 5};
}

void FillTermReport(grid::GridModel& model, const reports::ReportDefinition& report, int classes) {
    reports::ApplyGridDesign(model);
    const QStringList headings = reports::HeadingTexts();
    for (int column = 0; column < reports::GridColumnCount; ++column)
        model.SetCell(0, column, grid::CellType::Text, headings[column]);
    // Starts at 1 because column 0 holds the class names and stays text.
    for (int column = 1; column < reports::GridColumnCount; ++column) {
        model.SetColumnType(column, grid::CellType::Number);
        model.SetColumnAlignment(column, 1);
    }
    // One heading row, one row per class and one footer row: 100 classes make 102 rows, with the
    // footer in row 101.
    model.SetRowCount(classes + 2);
    for (int i = 1; i <= classes; ++i) {
        model.SetCell(i, 0, grid::CellType::Text, ClassName(i - 1));
        // The texts hold no entry for the class column, hence column - 1 below.
        const QStringList cells = reports::SumCellTexts(SampleTotals(i - 1));
        for (int column = 1; column < reports::GridColumnCount; ++column)
            model.SetCell(i, column, grid::CellType::Text, cells[column - 1]);
    }
    const int footer = classes + 1;
    // The footer becomes one cell across the whole width; its text, alignment and style are set
    // through its first column.
    model.Merge(footer, 0, footer, reports::GridColumnCount - 1);
    model.SetRangeAlignment(footer, 0, footer, 0, 9);
    model.SetCell(footer, 0, grid::CellType::Text, report.footerText);
    model.SetRangeStyle(footer, 0, footer, 0, 3);
    model.SetPrintHeading(report.printHeading);
    for (const auto& [number, value] : report.pageSettings)
        model.SetPageSetting(number, value);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_print_sample <output.png>\n");
        return 2;
    }
    // Must come before the QApplication, which picks its platform when constructed; offscreen lets
    // the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SelectionState selection;
    // The marker stands where a date text would, which makes this a report on the whole term.
    selection.SelectedDateText = TermMarker;
    // A fixed time, so the sample does not change with the day it is made.
    const QDateTime now(QDate(2018, 1, 19), QTime(10, 0));
    const reports::ReportDefinition report =
        reports::TotalsReportDefinition(selection, {QStringLiteral("2017年9月4日")}, now);
    grid::GridModel model(reports::DesignedRowCount, reports::GridColumnCount);
    FillTermReport(model, report, 100);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // The .pdf ending makes QPrinter write a PDF file instead of using a real printer.
    printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
    if (!grid::PrintGrid(model, &printer)) {
        std::fprintf(stderr, "make_print_sample: printing failed\n");
        return 1;
    }
    // Laid out again only to report the page count and font size; the PDF is already written.
    const grid::PrintLayout layout = grid::LayOutPrint(model, &printer);
    std::printf("%d pages, body text %.2f pt\n", int(layout.pages.size()), layout.bodyFont.pointSizeF());

    const QString stem = dir.filePath(QStringLiteral("page"));
    // Waits for the program to end. A program that cannot be started or crashes gives a negative
    // status, so the test for 0 below covers that too. With -singlefile the picture is named
    // page.png, without a page number.
    const int status = QProcess::execute(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), printer.outputFileName(), stem});
    QFile png(stem + QStringLiteral(".png"));
    // Writes to a temporary file that takes the output's place only at commit(), so a failure on
    // the way leaves an earlier PNG as it was.
    QSaveFile output(QString::fromLocal8Bit(argv[1]));
    if (status != 0 || !png.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly) ||
        output.write(png.readAll()) != png.size() || !output.commit()) {
        std::fprintf(stderr, "make_print_sample: pdftoppm failed or the PNG could not be written\n");
        return 1;
    }
    return 0;
}
