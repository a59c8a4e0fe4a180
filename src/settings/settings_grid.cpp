#include "settings/settings_grid.h"

#include "calendar/week_calendar.h"

namespace settings_grid {

using grid::CellType;

void WriteFixedCells(grid::GridModel& grid) {
    grid.SetCell(0, 0, CellType::Text, QStringLiteral("设置班级"));
    grid.SetColumnType(StartDateColumn, CellType::Date);
    grid.SetColumnWidth(StartDateColumn, 80);
    grid.SetCell(0, 1, CellType::Text, QStringLiteral("起始日期"));
    grid.SetCell(0, 2, CellType::Text, QStringLiteral("设置周数"));
    grid.SetCell(0, 3, CellType::Text, QStringLiteral("周别"));
    grid.SetCell(0, 4, CellType::Text, QStringLiteral("是否禁用"));
    grid.SetColumnType(FlagColumn, CellType::Logical);
    for (int week = 1; week <= WeekRows; ++week)
        grid.SetCell(week, WeekLabelColumn, CellType::Text, week_calendar::WeekCaption(week));
    grid.SetCell(ByCurrentTimeRow, WeekLabelColumn, CellType::Text, QStringLiteral("按现行时间"));
}

void ProtectLabelColumn(grid::GridModel& grid) {
    grid.SetProtected(1, WeekLabelColumn, grid.RowCount() - 1, WeekLabelColumn, true);
}

void FitLabelColumn(grid::GridModel& grid) {
    grid.SetColumnWidth(WeekLabelColumn, LabelColumnWidth);
    grid.SetColumnWidth(FlagColumn, FlagColumnWidth);
}

QStringList ClassColumnTexts(const grid::GridModel& grid) {
    QStringList cells;
    for (int row = 1; row < grid.RowCount(); ++row)
        cells << grid.CellText(row, ClassColumn);
    return cells;
}

QDate TermStartDate(const grid::GridModel& grid) { return grid.CellDate(1, StartDateColumn); }

QString WeekCountText(const grid::GridModel& grid) { return grid.CellText(1, WeekCountColumn); }

QString SettingsPassword(const grid::GridModel& grid) { return grid.CellText(PasswordRow, PasswordColumn); }

QVector<bool> WeekDisabledFlags(const grid::GridModel& grid) {
    QVector<bool> flags;
    for (int week = 1; week <= WeekRows; ++week)
        flags << grid.CellLogical(week, FlagColumn);
    return flags;
}

bool ByCurrentTimeFlag(const grid::GridModel& grid) { return grid.CellLogical(ByCurrentTimeRow, FlagColumn); }

} // namespace settings_grid
