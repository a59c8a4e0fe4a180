#pragma once

#include "platform/grid/grid_types.h"

#include <QString>
#include <QVector>

// The inspection sheet's grid columns for each inspection area.
namespace sheet_columns {

// The grid as designed: six columns of 60 pixels, rows 24 pixels high.
inline constexpr int DesignedColumnCount = 6;
inline constexpr int DefaultColumnWidth = 60;
inline constexpr int RowHeight = 24;
// The second per-column setting of the score columns (right-aligned numbers).
inline constexpr int ScoreColumnAlignment = 1;

struct SheetColumn {
    // Written into row 0 exactly as it stands, blanks included.
    QString header;
    // The 卫生 field the column shows; empty for a column without one.
    QString field;
    int width = DefaultColumnWidth;
    grid::CellType type = grid::CellType::Text;
    // The cell-range flag that the dormitory sheets set on their wide header cell.
    bool headerRangeFlag = false;
};

// Column 0 (the class, a text column) and the area's score columns (number columns), in grid order:
// six columns for "男生寝室" and "女生寝室", seven for "教室、卫生区". Any other text gets the designed six
// columns with the three common headers and no score fields, so nothing of it is read or written.
QVector<SheetColumn> SheetColumns(const QString& area);

} // namespace sheet_columns
