#pragma once

#include "platform/grid/grid_model.h"

#include <QDate>
#include <QStringList>
#include <QVector>

// Where the settings live in the settings window's grid, and how they are read from it.
namespace settings_grid {

inline constexpr int InitialRowCount = 22;
inline constexpr int ColumnCount = 5;
inline constexpr int ClassColumn = 0;
inline constexpr int StartDateColumn = 1;
inline constexpr int WeekCountColumn = 2;
inline constexpr int WeekLabelColumn = 3;
inline constexpr int FlagColumn = 4;
inline constexpr int PasswordRow = 2;
inline constexpr int PasswordColumn = 2;
inline constexpr int ByCurrentTimeRow = 21;
inline constexpr int WeekRows = 20;
inline constexpr int LabelColumnWidth = 72;
inline constexpr int FlagColumnWidth = 56;

// Headers, column types and widths, week labels and "按现行时间": what the window writes before it
// loads the settings file.
void WriteFixedCells(grid::GridModel& grid);
// After a load: a settings file smaller than 22 x 5 (it parses, but has fewer rows or columns) is grown
// to that size keeping its cells, so that the password cell and the flags exist. Headers, week
// labels and "按现行时间" are written where their cells are empty; columns 1 and 4 are date and
// logical columns again.
void CompleteLoadedGrid(grid::GridModel& grid);
// Column 3 from row 1 to the last row cannot be edited.
void ProtectLabelColumn(grid::GridModel& grid);
// Column 3 wide enough for "按现行时间" and column 4 narrower by as much, so that the five columns
// and the scroll bar stay inside the grid's designed width. Set after a load, which brings widths.
void FitLabelColumn(grid::GridModel& grid);

// Column 0 from row 1 to the last row, each cell as text (the term build takes the class list from it).
QStringList ClassColumnTexts(const grid::GridModel& grid);
QDate TermStartDate(const grid::GridModel& grid);
QString WeekCountText(const grid::GridModel& grid);
QString SettingsPassword(const grid::GridModel& grid);
QVector<bool> WeekDisabledFlags(const grid::GridModel& grid);
bool ByCurrentTimeFlag(const grid::GridModel& grid);

} // namespace settings_grid
