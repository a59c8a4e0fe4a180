#pragma once

#include "reports/report_definition.h"
#include "reports/report_sums.h"

#include <QStringList>

namespace db {
class RecordSet;
} // namespace db

namespace grid {
class GridModel;
} // namespace grid

namespace store {
struct ReadFailure;
} // namespace store

// The report grid shared by the totals and the monthly report: heading row, one row per record of
// the base date with its class's sums, and a merged footer row.
namespace reports {

constexpr int GridColumnCount = 6;
constexpr int DesignedRowCount = 5;

// Row 0: "  班级", "  男寝", "  女寝", "  教室", " 卫生区", "  合计".
QStringList HeadingTexts();

// The designed grid: 5 rows of 24 pixels, 6 columns of 60 pixels.
void ApplyGridDesign(grid::GridModel& model);

// The texts of columns 1 to 5 of a class row: the four sums with one decimal, then the grand total
// of the unrounded sums.
QStringList SumCellTexts(const AreaTotals& totals);

// Fills a grid in its designed state with the report, reading the database through the record set
// (left closed), and returns the class names of its rows in row order. Every cell is protected.
// When the database cannot be read the grid keeps its heading row alone, no name is returned and
// failure says why: a report made of what could be read is never shown.
QStringList FillReportGrid(grid::GridModel& model, db::RecordSet& records, const ReportDefinition& report,
                           store::ReadFailure* failure = nullptr);

} // namespace reports
