#pragma once

#include <QString>
#include <QVariant>

namespace grid {

// Cell and column data types. The numbers are those the windows pass.
enum class CellType { Empty = 0, Text = 1, Number = 2, Date = 3, Logical = 5 };

struct Cell {
    CellType type = CellType::Empty;
    // QString for Text and Number cells (numbers are kept as the text shown), QDate for Date,
    // bool for Logical; invalid for Empty.
    QVariant value;

    bool operator==(const Cell& other) const { return type == other.type && value == other.value; }
};

struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    bool Contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const CellRange& other) const = default;
};

struct PrintHeading {
    QString text;
    QString fontName;
    // Points.
    int fontSize = 0;
    bool bold = false;
    // 1 = left, 2 = centred, 3 = right.
    int position = 2;
};

} // namespace grid
