/*
 * Keeps the cells of a table in memory and serves them to Qt views, with row 0 doubling as the
 * horizontal header. Writes come in two ways: SetCell stores what the program gives it, while
 * setData first has CellFromUserValue refuse or convert what a user entered. Both store through
 * StoreCell, which notifies the views. Protection, alignment and style of a cell come from lists
 * of ranges searched from the newest back. Changes of size run between Qt's begin and end calls,
 * and the merges and the current cell are fitted to the new size afterwards.
 */
#include "platform/grid/grid_model.h"

#include "platform/dates/dates.h"
#include "platform/files/atomic_file.h"
#include "platform/grid/grid_file.h"
#include "platform/grid/number_text.h"

#include <QFile>

#include <algorithm>

namespace grid {

namespace {

// The corners may come in any order: (5, 2, 1, 4) gives rows 1 to 5 and columns 2 to 4. Overlap
// and the clipping of ranges rely on first being no greater than last.
CellRange MakeRange(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    return {std::min(firstRow, lastRow), std::min(firstColumn, lastColumn), std::max(firstRow, lastRow),
            std::max(firstColumn, lastColumn)};
}

// Both ends of a range belong to it, so rows 0 to 2 and rows 2 to 4 overlap, while rows 0 to 2 and
// rows 3 to 4 do not.
bool Overlap(const CellRange& a, const CellRange& b) {
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstColumn <= b.lastColumn &&
           b.firstColumn <= a.lastColumn;
}

// Gives an invalid date when neither form fits; callers test for that to clear a cell or refuse an
// entry.
QDate DateFromText(const QString& text) {
    QDate date = dates::ParseDateText(text);
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    return date;
}

// The code must be 1 to 9, which CellAlignment checks first; anything else would index outside the
// tables. Code 6 gives (6 - 1) / 3 = 1, the vertical centre, and (6 - 1) % 3 = 2, the right.
Qt::Alignment AlignmentForRangeCode(int code) {
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return vertical[(code - 1) / 3] | horizontal[(code - 1) % 3];
}

} // namespace

GridModel::GridModel(int rows, int columns, QObject* parent) : QAbstractTableModel(parent) {
    m_rows = std::max(0, rows);
    m_columns = std::max(0, columns);
    m_cells = QVector<QVector<Cell>>(m_rows, QVector<Cell>(m_columns));
    ResizeColumnSettings();
}

GridModel::~GridModel() = default;

bool GridModel::InRange(int row, int column) const {
    return row >= 0 && row < m_rows && column >= 0 && column < m_columns;
}

// An unchanged count does nothing. Going from 3 rows to 5 announces rows 3 to 4, as Qt expects the
// first and last new row, and the announcement has to come before the cells change.
void GridModel::SetRowCount(int rows) {
    rows = std::max(0, rows);
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_cells.resize(rows, QVector<Cell>(m_columns));
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_cells.resize(rows);
        m_rows = rows;
        endRemoveRows();
        // Merges and cursor are adjusted after endRemoveRows, because both may emit signals whose
        // listeners read the model, which by then has its new size.
        DropMergesBeyondGrid();
        ClampCurrentCell();
    }
}

void GridModel::SetColumnCount(int columns) {
    columns = std::max(0, columns);
    if (columns > m_columns) {
        beginInsertColumns({}, m_columns, columns - 1);
        for (QVector<Cell>& row : m_cells)
            row.resize(columns);
        m_columns = columns;
        // The settings grow before endInsertColumns: views may ask for data of the new columns at
        // once, and ColumnType indexes m_columnTypes for any column below m_columns.
        ResizeColumnSettings();
        endInsertColumns();
    } else if (columns < m_columns) {
        beginRemoveColumns({}, columns, m_columns - 1);
        for (QVector<Cell>& row : m_cells)
            row.resize(columns);
        m_columns = columns;
        // The settings of the dropped columns are lost, so a column added again later starts as a
        // text column of default width.
        ResizeColumnSettings();
        endRemoveColumns();
        DropMergesBeyondGrid();
        ClampCurrentCell();
    } else {
        return;
    }
    emit ViewSettingsChanged();
}

void GridModel::InsertRow() { SetRowCount(m_rows + 1); }

void GridModel::DeleteRow(int row) {
    if (row < 0 || row >= m_rows)
        return;
    // Where the cursor goes is decided here, before a view reacts to the removal on its own.
    int currentRow = m_currentRow;
    // With 5 rows and the cursor in row 3, deleting row 1 moves it to row 2, so it follows its
    // content. Deleting row 3 itself leaves the number 3, now the former row 4. Deleting the last
    // row under the cursor moves it up by one, and to -1 when no row is left.
    if (currentRow > row || (currentRow == row && row == m_rows - 1))
        --currentRow;
    const int currentColumn = currentRow < 0 ? -1 : m_currentColumn;

    beginRemoveRows({}, row, row);
    m_cells.removeAt(row);
    --m_rows;
    endRemoveRows();
    DropMergesBeyondGrid();
    SetCurrentCell(currentRow, currentColumn);
}

// Neither protection nor the column's type is consulted, so the program can fill protected cells
// and the header row. Number text is stored as given, without the check that a typed number
// passes.
void GridModel::SetCell(int row, int column, CellType type, const QVariant& value) {
    if (!InRange(row, column))
        return;
    Cell cell;
    switch (type) {
    case CellType::Empty:
        break;
    case CellType::Text:
    case CellType::Number:
        cell = {type, value.toString()};
        break;
    case CellType::Date: {
        const QDate date = value.userType() == QMetaType::QDate ? value.toDate() : DateFromText(value.toString());
        // An unreadable date leaves the local cell empty, and storing it below clears whatever the
        // grid held there.
        if (date.isValid())
            cell = {type, date};
        break;
    }
    case CellType::Logical:
        cell = {type, value.toBool()};
        break;
    }
    StoreCell(row, column, cell);
}

// Returns a copy, and an empty cell outside the grid, which is why CellText, CellLogical and
// CellDate need no range check of their own.
Cell GridModel::GetCell(int row, int column) const { return InRange(row, column) ? m_cells[row][column] : Cell{}; }

void GridModel::ClearCell(int row, int column) { SetCell(row, column, CellType::Empty, {}); }

QString GridModel::CellText(int row, int column) const {
    const Cell cell = GetCell(row, column);
    switch (cell.type) {
    case CellType::Empty:
        return {};
    case CellType::Text:
    case CellType::Number:
        return cell.value.toString();
    case CellType::Date:
        return dates::DashedDate(cell.value.toDate());
    case CellType::Logical:
        return cell.value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return {};
}

bool GridModel::CellLogical(int row, int column) const {
    const Cell cell = GetCell(row, column);
    return cell.type == CellType::Logical && cell.value.toBool();
}

// A Number cell gives an invalid date, even if its digits could be read as one.
QDate GridModel::CellDate(int row, int column) const {
    const Cell cell = GetCell(row, column);
    if (cell.type == CellType::Date)
        return cell.value.toDate();
    if (cell.type == CellType::Text)
        return DateFromText(cell.value.toString());
    return {};
}

// Cells already stored are not converted. The whole column is still reported as changed, because
// data() also goes by the column type: a text "2017-9-4" in a column turned into a date column is
// from then on handed to the editor as a QDate.
void GridModel::SetColumnType(int column, CellType type) {
    if (column < 0 || column >= m_columns)
        return;
    m_columnTypes[column] = type;
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column));
}

CellType GridModel::ColumnType(int column) const {
    return column >= 0 && column < m_columns ? m_columnTypes[column] : CellType::Text;
}

void GridModel::SetDefaultColumnWidth(int pixels) {
    m_defaultColumnWidth = std::max(1, pixels);
    emit ViewSettingsChanged();
}

void GridModel::SetColumnWidth(int column, int pixels) {
    if (column < 0 || column >= m_columns)
        return;
    m_columnWidths[column] = std::max(0, pixels);
    emit ViewSettingsChanged();
}

// A stored 0 stands for the default, so after SetColumnWidth(2, -5) this returns the default
// width, and it follows later changes of that default. A column outside the grid gets the default
// too.
int GridModel::ColumnWidth(int column) const {
    const int width = column >= 0 && column < m_columns ? m_columnWidths[column] : 0;
    return width > 0 ? width : m_defaultColumnWidth;
}

void GridModel::SetRowHeight(int pixels) {
    m_rowHeight = std::max(1, pixels);
    emit ViewSettingsChanged();
}

void GridModel::SetColumnAlignment(int column, int value) {
    if (column < 0 || column >= m_columns)
        return;
    m_columnAlignments[column] = value;
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::TextAlignmentRole});
}

int GridModel::ColumnAlignment(int column) const {
    return column >= 0 && column < m_columns ? m_columnAlignments[column] : 0;
}

void GridModel::SetProtected(int firstRow, int firstColumn, int lastRow, int lastColumn, bool on) {
    const CellRange range = MakeRange(firstRow, firstColumn, lastRow, lastColumn);
    // Setting the same range again replaces its flag, so repeated loads do not pile up ranges.
    m_protected.erase(std::remove_if(m_protected.begin(), m_protected.end(),
                                     [&](const RangeSetting& setting) { return setting.range == range; }),
                      m_protected.end());
    // The range goes to the end of the list even if it was there before, so it wins again. Protect
    // rows 1 to 9, free row 4, then protect rows 1 to 9 again, and row 4 is protected once more.
    m_protected.append({range, on ? 1 : 0});
}

bool GridModel::IsProtected(int row, int column) const {
    const RangeSetting* setting = LastCovering(m_protected, row, column);
    return setting && setting->value == 1;
}

// A touched merge goes as a whole and is not trimmed: merging rows 2 to 3 removes an earlier merge
// of rows 3 to 6 in the same column, and rows 4 to 6 become single cells.
void GridModel::Merge(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    const CellRange range = MakeRange(firstRow, firstColumn, lastRow, lastColumn);
    // Merges never overlap: a new one replaces those it touches.
    m_merged.erase(
        std::remove_if(m_merged.begin(), m_merged.end(), [&](const CellRange& other) { return Overlap(other, range); }),
        m_merged.end());
    m_merged.append(range);
    emit ViewSettingsChanged();
}

// The first hit is the only one, since Merge keeps the ranges from overlapping.
std::optional<CellRange> GridModel::MergedRangeAt(int row, int column) const {
    for (const CellRange& range : m_merged) {
        if (range.Contains(row, column))
            return range;
    }
    return std::nullopt;
}

void GridModel::SetRangeAlignment(int firstRow, int firstColumn, int lastRow, int lastColumn, int code) {
    const CellRange range = MakeRange(firstRow, firstColumn, lastRow, lastColumn);
    m_rangeAlignments.append({range, code});
    // The range may reach past the grid, so its end is clipped to get a valid index: in a grid of
    // 10 rows, rows 8 to 12 are reported as 8 to 9. The stored range keeps its full size and also
    // covers rows added later.
    if (InRange(range.firstRow, range.firstColumn))
        emit dataChanged(index(range.firstRow, range.firstColumn),
                         index(std::min(range.lastRow, m_rows - 1), std::min(range.lastColumn, m_columns - 1)),
                         {Qt::TextAlignmentRole});
}

void GridModel::SetRangeStyle(int firstRow, int firstColumn, int lastRow, int lastColumn, int code) {
    const CellRange range = MakeRange(firstRow, firstColumn, lastRow, lastColumn);
    m_rangeStyles.append({range, code});
    if (InRange(range.firstRow, range.firstColumn))
        emit dataChanged(index(range.firstRow, range.firstColumn),
                         index(std::min(range.lastRow, m_rows - 1), std::min(range.lastColumn, m_columns - 1)),
                         {Qt::FontRole});
}

Qt::Alignment GridModel::CellAlignment(int row, int column) const {
    const RangeSetting* setting = LastCovering(m_rangeAlignments, row, column);
    // Only the newest covering range counts. If its code is outside 1 to 9, an older range is not
    // tried; the header and column rules below decide. Code 0 set over an earlier 5 therefore
    // undoes it.
    if (setting && setting->value >= 1 && setting->value <= 9)
        return AlignmentForRangeCode(setting->value);
    if (row == 0)
        return Qt::AlignCenter;
    switch (ColumnAlignment(column)) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Styles of overlapping ranges are not combined: bold (1) set first and italic (2) set later over
// the same cell give 2, italic alone.
int GridModel::CellStyle(int row, int column) const {
    const RangeSetting* setting = LastCovering(m_rangeStyles, row, column);
    return setting ? setting->value : 0;
}

void GridModel::SetCurrentCell(int row, int column) {
    // If either number is out of range both become -1, so there is no half-set current cell.
    if (!InRange(row, column)) {
        row = -1;
        column = -1;
    }
    // Without this return, a view that answers CurrentCellChanged by setting the same cell again
    // would go round in a loop.
    if (row == m_currentRow && column == m_currentColumn)
        return;
    m_currentRow = row;
    m_currentColumn = column;
    emit CurrentCellChanged(row, column);
}

bool GridModel::SaveToFile(const QString& path, QString* error) const {
    return files::WriteFileAtomically(path, EncodeGridFile(FileContent()), error);
}

bool GridModel::LoadFromFile(const QString& path, QString* error) {
    GridFileReading reading = ReadGridFile(path);
    // The grid is touched only after this test, so a failed load leaves it as it was. On success
    // the error text is not written.
    if (reading.state != GridFileReading::State::Whole) {
        if (error)
            *error = reading.state == GridFileReading::State::Missing ? QStringLiteral("no such file") : reading.problem;
        return false;
    }
    SetFileContent(std::move(*reading.content));
    return true;
}

// The content is taken over unchecked: cells must hold rows times columns entries, and the column
// types and widths one entry per column, because later reads index them by the counts.
void GridModel::SetFileContent(GridFileContent content) {
    // Read before the reset, since a view reacting to it may change the current cell.
    const int currentRow = m_currentRow;
    const int currentColumn = m_currentColumn;
    beginResetModel();
    m_rows = content.rows;
    m_columns = content.columns;
    m_cells = std::move(content.cells);
    m_columnTypes = std::move(content.columnTypes);
    m_columnWidths = std::move(content.columnWidths);
    // Alignments are not part of the file content. They are fitted to the new count so that
    // ColumnAlignment stays within the vector; remaining columns keep theirs and added ones get 0.
    m_columnAlignments.resize(m_columns);
    endResetModel();
    DropMergesBeyondGrid();
    emit ViewSettingsChanged();
    // A view drops its cursor on a reset; the cell stays current when it still exists.
    m_currentRow = -1;
    m_currentColumn = -1;
    SetCurrentCell(currentRow, currentColumn);
}

// Cells of a table have no children, so a valid parent gives 0, here and in columnCount.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    const int column = index.column();
    if (!index.isValid() || !InRange(row, column))
        return {};
    const Cell& cell = m_cells[row][column];
    // An empty cell below the header in a logical column counts as logical and shows an unticked
    // box, while the header cell of that column keeps its text.
    const bool logical = cell.type == CellType::Logical || (row > 0 && ColumnType(column) == CellType::Logical);
    switch (role) {
    case Qt::DisplayRole:
        return logical ? QVariant() : QVariant(CellText(row, column));
    case Qt::EditRole:
        // A date column gives its editor a QDate, invalid if the cell does not read as a date, and
        // not the text.
        if (ColumnType(column) == CellType::Date)
            return CellDate(row, column);
        return CellText(row, column);
    case Qt::CheckStateRole:
        if (!logical)
            return {};
        return CellLogical(row, column) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(CellAlignment(row, column));
    case Qt::FontRole: {
        const int style = CellStyle(row, column);
        // Without a style no font is given, and the view draws with its own.
        if (style == 0)
            return {};
        QFont font;
        // The bits add up: style 5 is 1 + 4, bold and underlined but not italic.
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        return font;
    }
    default:
        return {};
    }
}

// Works out the new cell without storing it, so that setData can compare it with the old one. No
// value means refused, whereas an empty Cell means the user cleared the cell.
std::optional<Cell> GridModel::CellFromUserValue(int row, int column, const QVariant& value, int role) const {
    if (!InRange(row, column) || row == 0 || IsProtected(row, column))
        return std::nullopt;
    const auto merge = MergedRangeAt(row, column);
    // Of a merged range only the first cell takes edits, as the others are hidden beneath it.
    if (merge && (merge->firstRow != row || merge->firstColumn != column))
        return std::nullopt;

    const CellType columnType = ColumnType(column);
    if (role == Qt::CheckStateRole) {
        if (columnType != CellType::Logical && m_cells[row][column].type != CellType::Logical)
            return std::nullopt;
        // A partly checked state is stored as false.
        return Cell{CellType::Logical, value.toInt() == Qt::Checked};
    }
    if (role != Qt::EditRole)
        return std::nullopt;
    // An invalid QDate inside a valid variant does not count as clearing; a date column refuses it
    // further down.
    if (!value.isValid() || (value.userType() == QMetaType::QString && value.toString().isEmpty()))
        return Cell{};

    switch (columnType) {
    case CellType::Number: {
        const NumberEntry entry = ReadNumberEntry(value.toString());
        if (!entry.Accepted())
            return std::nullopt;
        // The text that ReadNumberEntry returns is stored, not the text as typed.
        return Cell{CellType::Number, entry.text};
    }
    case CellType::Date: {
        const QDate date = value.userType() == QMetaType::QDate ? value.toDate() : DateFromText(value.toString());
        if (!date.isValid())
            return std::nullopt;
        return Cell{CellType::Date, date};
    }
    case CellType::Logical:
        return Cell{CellType::Logical, value.toBool()};
    case CellType::Empty:
    case CellType::Text:
        return Cell{CellType::Text, value.toString()};
    }
    return std::nullopt;
}

// An invalid index needs no test here: its row is -1, which CellFromUserValue refuses. True means
// the entry was accepted, even if nothing changed and UserEdited was not emitted.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const std::optional<Cell> cell = CellFromUserValue(index.row(), index.column(), value, role);
    if (!cell)
        return false;
    const Cell& current = m_cells[index.row()][index.column()];
    // A number typed over the same number as the program wrote it, as text, leaves the cell as it was.
    const bool sameText = (current.type == CellType::Text || current.type == CellType::Number) &&
                          cell->type == CellType::Number && current.value == cell->value;
    if (*cell == current || sameText)
        return true;
    // Stored before the signal, so that listeners of UserEdited read the new content.
    StoreCell(index.row(), index.column(), *cell);
    emit UserEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    const int row = index.row();
    const int column = index.column();
    if (!index.isValid() || !InRange(row, column))
        return Qt::NoItemFlags;
    const Qt::ItemFlags readOnly = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const auto merge = MergedRangeAt(row, column);
    // These are the conditions under which CellFromUserValue refuses an edit. Keep the two in
    // step, or a view opens editors whose entries are then turned down.
    if (row == 0 || IsProtected(row, column) || (merge && (merge->firstRow != row || merge->firstColumn != column)))
        return readOnly;
    // Checkable in place of editable: the cell is toggled and no text editor opens on it.
    if (ColumnType(column) == CellType::Logical)
        return readOnly | Qt::ItemIsUserCheckable;
    return readOnly | Qt::ItemIsEditable;
}

// Vertical headers show the plain row number, so the first row below the header row is labelled 1.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(0, section);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

// The caller must have checked the range. Row 0 is also what headerData shows, so a change there
// needs the second signal or the horizontal header would keep its old text.
void GridModel::StoreCell(int row, int column, const Cell& cell) {
    m_cells[row][column] = cell;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

// Goes by m_columns, so that must be set first. Columns that remain keep their settings.
void GridModel::ResizeColumnSettings() {
    m_columnTypes.resize(m_columns, CellType::Text);
    m_columnWidths.resize(m_columns, 0);
    m_columnAlignments.resize(m_columns, 0);
}

// Last rows and columns are inclusive, so with 5 rows a merge ending in row 4 stays and one ending
// in row 5 goes entirely. The early return avoids a needless new layout.
void GridModel::DropMergesBeyondGrid() {
    const auto beyond = [&](const CellRange& range) {
        return range.lastRow >= m_rows || range.lastColumn >= m_columns;
    };
    if (std::none_of(m_merged.begin(), m_merged.end(), beyond))
        return;
    m_merged.erase(std::remove_if(m_merged.begin(), m_merged.end(), beyond), m_merged.end());
    emit ViewSettingsChanged();
}

// After a cut to 5 rows, a cursor at (7, 2) moves to (4, 2). With no rows left the minimum is -1,
// which SetCurrentCell takes as no current cell.
void GridModel::ClampCurrentCell() {
    if (m_currentRow < 0)
        return;
    SetCurrentCell(std::min(m_currentRow, m_rows - 1), std::min(m_currentColumn, m_columns - 1));
}

GridFileContent GridModel::FileContent() const { return {m_rows, m_columns, m_cells, m_columnTypes, m_columnWidths}; }

// Searching from the end is what lets later settings override earlier ones. The pointer leads into
// the list and holds only until that list changes; it is null when no range covers the cell.
const GridModel::RangeSetting* GridModel::LastCovering(const QVector<RangeSetting>& settings, int row, int column) {
    for (auto it = settings.crbegin(); it != settings.crend(); ++it) {
        if (it->range.Contains(row, column))
            return &*it;
    }
    return nullptr;
}

} // namespace grid
