#include "entry/sheet_records.h"

#include "platform/dates/dates.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/number_text.h"
#include "store/inspection_record.h"

#include <algorithm>

namespace sheet_records {

using sheet_columns::SheetColumn;

QString SheetQuery(const QString& sheetDateSql) {
    return QStringLiteral("select * from 卫生 where 日期=#") + sheetDateSql + QStringLiteral("#");
}

QString ScoreText(float value) { return grid::SingleText(value); }

QString StoredScoreText(const QString& cellText) { return cellText.isEmpty() ? QStringLiteral("0") : cellText; }

void LayOutColumns(grid::GridModel& grid, const QVector<SheetColumn>& columns) {
    grid.SetColumnCount(int(columns.size()));
    for (int column = 0; column < columns.size(); ++column) {
        const SheetColumn& sheetColumn = columns[column];
        grid.SetColumnWidth(column, sheetColumn.width);
        grid.SetColumnType(column, sheetColumn.type);
        if (sheetColumn.type == grid::CellType::Number)
            grid.SetColumnAlignment(column, sheet_columns::ScoreColumnAlignment);
        if (sheetColumn.headerRangeFlag)
            grid.SetProtected(0, column, 0, column, true);
        grid.SetCell(0, column, grid::CellType::Text, sheetColumn.header);
    }
}

QStringList FillRows(db::RecordSet& records, grid::GridModel& grid, const QVector<SheetColumn>& columns) {
    const int count = records.RecordCount();
    grid.SetRowCount(count + 1);
    QStringList classNames;
    classNames.reserve(count);
    records.First();
    for (int row = 1; row <= count; ++row) {
        const QString className = records.ReadText(store::ClassColumn);
        classNames << className;
        grid.SetCell(row, 0, grid::CellType::Text, className);
        for (int column = 1; column < columns.size(); ++column) {
            const QString& field = columns[column].field;
            if (field.isEmpty() || records.IsNull(field))
                grid.ClearCell(row, column);
            else
                grid.SetCell(row, column, grid::CellType::Text, ScoreText(float(records.ReadNumber(field))));
        }
        records.Next();
    }
    return classNames;
}

bool SaveRows(db::RecordSet& records, const grid::GridModel& grid, const QVector<SheetColumn>& columns,
              QString* error) {
    if (!records.IsOpen()) {
        if (error)
            *error = records.LastError();
        return false;
    }
    records.First();
    const int count = std::min(records.RecordCount(), grid.RowCount() - 1);
    for (int row = 1; row <= count; ++row) {
        for (int column = 1; column < columns.size(); ++column) {
            if (!columns[column].field.isEmpty())
                records.WriteText(columns[column].field, StoredScoreText(grid.CellText(row, column)));
        }
        records.Next();
    }
    // A store that fails on the way rolls the whole save back, and the update then fails as well.
    if (!records.Update()) {
        if (error)
            *error = records.LastError();
        return false;
    }
    return true;
}

QString MovedDateText(const QString& dateText, int days) {
    const QDate date = dates::ParseDateText(dateText);
    if (!date.isValid())
        return dateText;
    return dates::DateText(date.addDays(days));
}

} // namespace sheet_records
