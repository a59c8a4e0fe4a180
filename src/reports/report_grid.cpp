/*
 * Fills a grid with one report: a heading row, one row per class and a merged footer row. The
 * class names are read first, and their order decides both the totals asked for and the rows they
 * land in. Rows are laid out only after both reads, so a failed read leaves just the headings and
 * hands the failure to the caller.
 */
#include "reports/report_grid.h"

#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "reports/report_numbers.h"
#include "store/read_failure.h"

namespace reports {

namespace {

constexpr int kDefaultColumnWidth = 60;
constexpr int kRowHeight = 24;
// Passed to the grid as the report's design gives them; grid_model.h says what they do.
constexpr int kNumberColumnSetting = 1;
constexpr int kFooterAlignment = 9;
constexpr int kFooterStyle = 3;

} // namespace

// One text per grid column, in the order of the figures in SumCellTexts after the class name; the
// fill indexes this list up to GridColumnCount.
QStringList HeadingTexts() {
    return {QStringLiteral("  班级"), QStringLiteral("  男寝"),  QStringLiteral("  女寝"),
            QStringLiteral("  教室"), QStringLiteral(" 卫生区"), QStringLiteral("  合计")};
}

// The row count here is only the designed one; FillReportGrid replaces it with the report's own.
void ApplyGridDesign(grid::GridModel& model) {
    model.SetColumnCount(GridColumnCount);
    model.SetRowCount(DesignedRowCount);
    model.SetDefaultColumnWidth(kDefaultColumnWidth);
    model.SetRowHeight(kRowHeight);
}

// Holds columns 1 to 5, so the text for a column stands at index column - 1.
QStringList SumCellTexts(const AreaTotals& totals) {
    return {OneDecimalText(totals.boysDormitory), OneDecimalText(totals.girlsDormitory),
            OneDecimalText(totals.classroom), OneDecimalText(totals.hygieneArea), TotalText(totals.GrandTotal())};
}

QStringList FillReportGrid(grid::GridModel& model, db::RecordSet& records, const ReportDefinition& report,
                           store::ReadFailure* failure) {
    const QStringList headings = HeadingTexts();
    for (int column = 0; column < GridColumnCount; ++column)
        model.SetCell(0, column, grid::CellType::Text, headings[column]);
    for (int column = 1; column < GridColumnCount; ++column) {
        model.SetColumnType(column, grid::CellType::Number);
        model.SetColumnAlignment(column, kNumberColumnSetting);
    }

    // A database that is not open (sys.mdb is missing) reads as one without records.
    db::Connection* connection = records.BoundConnection();
    const bool open = connection && connection->IsOpen();
    // Shared by both reads, so the one check after them covers either.
    store::ReadFailure readFailure;
    const QStringList classNames = open ? ReadRowClassNames(records, report.baseDate, &readFailure) : QStringList();
    const int n = int(classNames.size());
    const QVector<AreaTotals> totals =
        open ? ReadClassTotals(*connection, classNames, report.selection, &readFailure) : QVector<AreaTotals>();
    if (readFailure.Failed()) {
        model.SetRowCount(1);
        model.SetProtected(0, 0, 0, GridColumnCount - 1, true);
        // An empty list also comes back for a closed database or a day without classes; only this
        // record tells a failure apart. It is not written on success.
        if (failure)
            *failure = readFailure;
        return {};
    }

    // Heading and footer add two rows: 3 classes give 5 rows with the footer at row 4, and no
    // classes give 2 with the footer at row 1.
    model.SetRowCount(n + 2);
    for (int i = 1; i <= n; ++i)
        model.SetCell(i, 0, grid::CellType::Text, classNames[i - 1]);
    for (int i = 1; i <= n; ++i) {
        const QStringList cells = SumCellTexts(totals[i - 1]);
        for (int column = 1; column < GridColumnCount; ++column)
            model.SetCell(i, column, grid::CellType::Text, cells[column - 1]);
    }

    const int footer = model.RowCount() - 1;
    // Every cell is a result: none can be typed over or cleared.
    model.SetProtected(0, 0, footer, GridColumnCount - 1, true);
    // The footer becomes one cell addressed by column 0, which is where its text, alignment and
    // style go.
    model.Merge(footer, 0, footer, GridColumnCount - 1);
    model.SetRangeAlignment(footer, 0, footer, 0, kFooterAlignment);
    model.SetCell(footer, 0, grid::CellType::Text, report.footerText);
    model.SetRangeStyle(footer, 0, footer, 0, kFooterStyle);

    model.SetPrintHeading(report.printHeading);
    for (const auto& [number, value] : report.pageSettings)
        model.SetPageSetting(number, value);
    return classNames;
}

} // namespace reports
