/*
 * Writes the fixed labels and column types of the settings grid, restores them after a load and
 * reads the settings from their cells. WriteFixedCells belongs before a load and
 * CompleteLoadedGrid after it, followed by the protection and the widths. The readers rely on the
 * size and types that these calls set up.
 */
#include "settings/settings_grid.h"

#include "calendar/week_calendar.h"

#include <algorithm>

namespace settings_grid {

using grid::CellType;

namespace {

struct FixedText {
    int row;
    int column;
    QString text;
};

// The headers, the week labels and "按现行时间".
QVector<FixedText> FixedTexts() {
    QVector<FixedText> texts = {{0, 0, QStringLiteral("设置班级")},
                                {0, 1, QStringLiteral("起始日期")},
                                {0, 2, QStringLiteral("设置周数")},
                                {0, 3, QStringLiteral("周别")},
                                {0, 4, QStringLiteral("是否禁用")}};
    // The week number is also the row: week 1 stands in row 1 and week 20 in row 20, which leaves
    // row 21 for the last label.
    for (int week = 1; week <= WeekRows; ++week)
        texts.append({week, WeekLabelColumn, week_calendar::WeekCaption(week)});
    texts.append({ByCurrentTimeRow, WeekLabelColumn, QStringLiteral("按现行时间")});
    return texts;
}

void SetStartDateColumn(grid::GridModel& grid) {
    grid.SetColumnType(StartDateColumn, CellType::Date);
    grid.SetColumnWidth(StartDateColumn, 80);
}

} // namespace

void WriteFixedCells(grid::GridModel& grid) {
    SetStartDateColumn(grid);
    grid.SetColumnType(FlagColumn, CellType::Logical);
    for (const FixedText& fixed : FixedTexts())
        grid.SetCell(fixed.row, fixed.column, CellType::Text, fixed.text);
}

void CompleteLoadedGrid(grid::GridModel& grid) {
    // Taken before the grid grows, because afterwards a column the file lacked could not be told
    // apart. A file with 1 column gets the date column's width below; one with 2 keeps its own.
    const int loadedColumns = grid.ColumnCount();
    // The larger value wins, so 10 rows become 22 while 30 rows stay 30.
    grid.SetRowCount(std::max(grid.RowCount(), InitialRowCount));
    grid.SetColumnCount(std::max(loadedColumns, ColumnCount));
    // The readers rely on these two types, whatever the file said; a column the file lacked also
    // gets its width.
    if (loadedColumns <= StartDateColumn)
        SetStartDateColumn(grid);
    grid.SetColumnType(StartDateColumn, CellType::Date);
    grid.SetColumnType(FlagColumn, CellType::Logical);
    for (const FixedText& fixed : FixedTexts()) {
        // A text that came with the file is kept, even where it differs from the fixed one.
        if (grid.GetCell(fixed.row, fixed.column).type == CellType::Empty)
            grid.SetCell(fixed.row, fixed.column, CellType::Text, fixed.text);
    }
}

void ProtectLabelColumn(grid::GridModel& grid) {
    // The range ends at the present last row, so the grid must have its final size by now.
    grid.SetProtected(1, WeekLabelColumn, grid.RowCount() - 1, WeekLabelColumn, true);
}

void FitLabelColumn(grid::GridModel& grid) {
    grid.SetColumnWidth(WeekLabelColumn, LabelColumnWidth);
    grid.SetColumnWidth(FlagColumn, FlagColumnWidth);
}

QStringList ClassColumnTexts(const grid::GridModel& grid) {
    QStringList cells;
    // Row 0 is the header. One entry is added for each later row, so entry 0 belongs to row 1.
    for (int row = 1; row < grid.RowCount(); ++row)
        cells << grid.CellText(row, ClassColumn);
    return cells;
}

// Only row 1 counts for the start date and the week count.
QDate TermStartDate(const grid::GridModel& grid) { return grid.CellDate(1, StartDateColumn); }

QString WeekCountText(const grid::GridModel& grid) { return grid.CellText(1, WeekCountColumn); }

// The password lies in the week count's column, one row below the count.
QString SettingsPassword(const grid::GridModel& grid) { return grid.CellText(PasswordRow, PasswordColumn); }

QVector<bool> WeekDisabledFlags(const grid::GridModel& grid) {
    QVector<bool> flags;
    // Entry 0 is the flag of week 1, and row 21 is left out.
    for (int week = 1; week <= WeekRows; ++week)
        flags << grid.CellLogical(week, FlagColumn);
    return flags;
}

bool ByCurrentTimeFlag(const grid::GridModel& grid) { return grid.CellLogical(ByCurrentTimeRow, FlagColumn); }

} // namespace settings_grid
