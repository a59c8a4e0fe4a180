#pragma once

#include "platform/grid/grid_types.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QFont>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace grid {

struct GridFileContent;

// The grid's typed cell model, usable without any widget. Row 0 is the header row.
//
// Program writes (SetCell and the other setters) raise no user notification. Edits that come
// from the view go through setData() and raise UserEdited, which the view turns into its
// content-changed and cell-changed notifications.
//
// Meaning of the numeric settings the windows pass:
// - column alignment: 0 = by cell type (left), 1 = right-aligned, 2 = centred;
// - range alignment: 1 to 9 place the text like the keys of a 3 x 3 pad read line by line:
//   1 top left, 2 top centre, 3 top right, 4 left, 5 centre, 6 right, 7 bottom left,
//   8 bottom centre, 9 bottom right; any other code leaves the column's alignment;
// - range style: a set of bits, 1 = bold, 2 = italic, 4 = underlined (3 = bold italic);
// - page settings, in tenths of a millimetre: 1 = left margin, 2 = right margin, 3 = top margin,
//   4 = bottom margin, 5 = space between the print heading and the grid.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(int rows, int columns, QObject* parent = nullptr);
    ~GridModel() override;

    int RowCount() const { return m_rows; }
    int ColumnCount() const { return m_columns; }
    // Growing adds empty rows at the end; shrinking drops the last ones. Existing cells stay.
    void SetRowCount(int rows);
    void SetColumnCount(int columns);
    // Adds one empty row after the last.
    void InsertRow();
    // Removes a row; the rows below move up. Out of range does nothing.
    void DeleteRow(int row);

    // Out of range does nothing. A Text or Number cell keeps the value's text; a Date cell takes a
    // QDate or a text that reads as a date (otherwise the cell is cleared); Empty clears.
    void SetCell(int row, int column, CellType type, const QVariant& value);
    Cell GetCell(int row, int column) const;
    void ClearCell(int row, int column);
    // The cell's content as text: a text or number as it stands, a date as "2017-9-4", a logical as
    // "1" or "0", an empty cell (or one out of range) as the empty text.
    QString CellText(int row, int column) const;
    // False for anything but a logical true.
    bool CellLogical(int row, int column) const;
    // The cell as a date: a date cell, or a text that reads as a date ("2017年9月4日", "2017-9-4");
    // invalid otherwise.
    QDate CellDate(int row, int column) const;

    // Columns without a type set are text columns.
    void SetColumnType(int column, CellType type);
    CellType ColumnType(int column) const;
    void SetDefaultColumnWidth(int pixels);
    int DefaultColumnWidth() const { return m_defaultColumnWidth; }
    // A width of 0 or less gives the column the default width again.
    void SetColumnWidth(int column, int pixels);
    int ColumnWidth(int column) const;
    void SetRowHeight(int pixels);
    int RowHeight() const { return m_rowHeight; }
    // The second per-column setting of the number columns: 1 = right-aligned (see above).
    void SetColumnAlignment(int column, int value);
    int ColumnAlignment(int column) const;

    // Later ranges override earlier ones where they overlap.
    void SetProtected(int firstRow, int firstColumn, int lastRow, int lastColumn, bool on);
    bool IsProtected(int row, int column) const;
    // The range shows as one cell with the text of its first cell. Merges that no longer fit after the
    // grid shrinks are dropped.
    void Merge(int firstRow, int firstColumn, int lastRow, int lastColumn);
    const QVector<CellRange>& MergedRanges() const { return m_merged; }
    // The merged range that covers the cell, if any.
    std::optional<CellRange> MergedRangeAt(int row, int column) const;
    // Range settings of the report footer: alignment code and text style code of a range.
    void SetRangeAlignment(int firstRow, int firstColumn, int lastRow, int lastColumn, int code);
    void SetRangeStyle(int firstRow, int firstColumn, int lastRow, int lastColumn, int code);
    // Where the cell's text stands and how it is written, from the settings above; for screen and print.
    Qt::Alignment CellAlignment(int row, int column) const;
    int CellStyle(int row, int column) const;

    // The current cell; -1, -1 when there is none. A cell out of range means none.
    void SetCurrentCell(int row, int column);
    int CurrentRow() const { return m_currentRow; }
    int CurrentColumn() const { return m_currentColumn; }

    void SetPrintHeading(const PrintHeading& heading) { m_printHeading = heading; }
    const PrintHeading& GetPrintHeading() const { return m_printHeading; }
    void SetPageSetting(int number, int value) { m_pageSettings[number] = value; }
    int PageSetting(int number, int fallback) const { return m_pageSettings.value(number, fallback); }

    // The grid's own file form (UTF-8 JSON with a format version, the counts and every cell, see
    // grid_file.h). Saving is atomic. Loading a missing, unreadable or malformed file fails and changes
    // nothing; a good file replaces the counts, the cells and the column types and widths, and leaves
    // protection, merges and range settings as they are.
    bool SaveToFile(const QString& path, QString* error = nullptr) const;
    // Loads only a file read whole (see ReadGridFile for one read in part).
    bool LoadFromFile(const QString& path, QString* error = nullptr);
    // What the file keeps of the grid, and a grid made from what a file gave (as a load makes it).
    GridFileContent FileContent() const;
    void SetFileContent(GridFileContent content);

    // QAbstractTableModel, for the view.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // A user edit. EditRole takes a text (a number column only a number that ReadNumberEntry takes,
    // stored in its plain form; a date column a date), a QDate
    // or a bool by column type, an invalid value or "" clears; CheckStateRole sets a logical cell.
    // Refused in row 0, in protected cells and in cells hidden under a merge. UserEdited follows
    // when the cell has changed.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // A user edit has been applied to (row, column).
    void UserEdited(int row, int column);
    void CurrentCellChanged(int row, int column);
    // Widths, row height or merges have changed; the view lays itself out again.
    void ViewSettingsChanged();

private:
    struct RangeSetting {
        CellRange range;
        int value = 0;
    };

    bool InRange(int row, int column) const;
    // The cell that a user edit would leave, or nothing when the edit is refused.
    std::optional<Cell> CellFromUserValue(int row, int column, const QVariant& value, int role) const;
    void StoreCell(int row, int column, const Cell& cell);
    void ResizeColumnSettings();
    void DropMergesBeyondGrid();
    void ClampCurrentCell();
    static const RangeSetting* LastCovering(const QVector<RangeSetting>& settings, int row, int column);

    int m_rows = 0;
    int m_columns = 0;
    QVector<QVector<Cell>> m_cells;
    QVector<CellType> m_columnTypes;
    // 0 = the default width.
    QVector<int> m_columnWidths;
    QVector<int> m_columnAlignments;
    int m_defaultColumnWidth = 64;
    int m_rowHeight = 24;
    // value 1 = protected, 0 = not.
    QVector<RangeSetting> m_protected;
    QVector<CellRange> m_merged;
    QVector<RangeSetting> m_rangeAlignments;
    QVector<RangeSetting> m_rangeStyles;
    int m_currentRow = -1;
    int m_currentColumn = -1;
    PrintHeading m_printHeading;
    QMap<int, int> m_pageSettings;
};

} // namespace grid
