#include "entry/sheet_records.h"

#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/number_text.h"
#include "platform/text/system_words.h"
#include "store/database_failure.h"
#include "store/inspection_record.h"
#include "store/read_failure.h"

#include <algorithm>

namespace sheet_records {

using sheet_columns::SheetColumn;

// The date stands between # signs, as in Access date literals: 2017-09-04 gives 日期=#2017-09-04#.
QString SheetQuery(const QString& sheetDateSql) {
    return QStringLiteral("select * from 卫生 where 日期=#") + sheetDateSql + QStringLiteral("#");
}

QString ScoreText(float value) { return grid::SingleText(value); }

// A field that was null is shown as an empty cell, so a save writes it back as 0.
QString StoredScoreText(const QString& cellText) { return cellText.isEmpty() ? QStringLiteral("0") : cellText; }

void LayOutColumns(grid::GridModel& grid, const QVector<SheetColumn>& columns) {
    // The count is set first: the grid is designed with six columns, and the classroom sheet needs
    // seven.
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
    // Counting reads every record of the day, so a read that fails does so here, before any row is filled.
    const int count = records.RecordCount();
    if (records.Failed()) {
        grid.SetRowCount(1);
        return {};
    }
    grid.SetRowCount(count + 1);
    // The class names are never stored back: a score typed over one would be lost without a word, so the
    // column takes no typing.
    grid.SetProtected(1, 0, count, 0, count > 0);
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

QStringList LoadSheet(db::Connection& connection, db::RecordSet& records, const QString& databasePath,
                      const QString& sheetDateSql, grid::GridModel& grid, const QVector<SheetColumn>& columns,
                      store::ReadFailure* failure) {
    if (!store::OpenForReading(connection, databasePath, failure)) {
        grid.SetRowCount(1);
        return {};
    }
    records.Bind(&connection);
    records.Open(SheetQuery(sheetDateSql));
    const QStringList classNames = FillRows(records, grid, columns);
    if (records.Failed())
        store::ReadFailed(failure, records.LastErrorKind(), records.LastError());
    records.Close();
    // The save opens the file afresh; a reader left open would only keep the file busy meanwhile.
    connection.Close();
    return classNames;
}

namespace {

bool Failed(SaveFailure* failure, db::ErrorKind kind, const QString& detail) {
    if (failure) {
        // A failure without a recorded kind becomes Other, so a failed save never reports None as
        // its cause.
        failure->kind = kind == db::ErrorKind::None ? db::ErrorKind::Other : kind;
        failure->detail = detail;
    }
    return false;
}

bool FailedWith(SaveFailure* failure, db::RecordSet& records) {
    // Whatever moves have stored so far goes too: a save is stored whole or not at all.
    records.Discard();
    return Failed(failure, records.LastErrorKind(), records.LastError());
}

} // namespace

bool SaveRows(db::RecordSet& records, const grid::GridModel& grid, const QVector<SheetColumn>& columns,
              SaveFailure* failure) {
    const int rows = grid.RowCount() - 1;
    if (rows <= 0)
        return true;
    if (!records.IsOpen())
        return FailedWith(failure, records);
    const int count = records.RecordCount();
    if (!records.IsOpen())
        return FailedWith(failure, records);
    if (count < rows) {
        // Pairing by position would put scores into other classes' records or drop the last rows.
        records.Discard();
        if (failure) {
            failure->rowsWithoutRecord = rows - count;
            failure->recordsOfTheDay = count;
        }
        return Failed(failure, db::ErrorKind::Other, QString());
    }
    records.First();
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column < columns.size(); ++column) {
            const QString& field = columns[column].field;
            if (!field.isEmpty() && !records.WriteText(field, StoredScoreText(grid.CellText(row, column))))
                return FailedWith(failure, records);
        }
        records.Next();
        // Moving stores the record; a store that fails closes the record set.
        if (!records.IsOpen())
            return FailedWith(failure, records);
    }
    if (!records.Update())
        return FailedWith(failure, records);
    return true;
}

bool SaveSheet(db::Connection& connection, db::RecordSet& records, const QString& databasePath,
               const QString& sheetDateSql, const grid::GridModel& grid, const QVector<SheetColumn>& columns,
               SaveFailure* failure) {
    // Returns before the database is opened, so a sheet whose load found no records saves without
    // touching the file.
    if (grid.RowCount() <= 1)
        return true;
    if (!connection.Open(databasePath, QString()))
        return Failed(failure, connection.LastErrorKind(), connection.LastError());
    records.Bind(&connection);
    // The result needs no check here, since SaveRows begins by testing whether the set is open.
    records.Open(SheetQuery(sheetDateSql));
    return SaveRows(records, grid, columns, failure);
}

QString SaveFailedMessage(const SaveFailure& failure) {
    const QString saveFailed = QStringLiteral("保存失败，本页的分数都没有存入数据库：");
    const QString kept = QStringLiteral("表格中输入的内容仍然保留");
    if (failure.rowsWithoutRecord > 0) {
        // The rows cannot be paired with the records any more; the sheet must be opened afresh, and what
        // was typed goes along only on paper.
        return saveFailed +
               QStringLiteral(
                   "表格有 %1 行，数据库中这一天只有 %2 条记录，可能已被其他程序改动，分数无法与班级一一对应。\n")
                   .arg(failure.recordsOfTheDay + failure.rowsWithoutRecord)
                   .arg(failure.recordsOfTheDay) +
               kept +
               QStringLiteral("。如果记录能恢复，恢复后再点“保存”即可；否则请先把表中的分数抄下来，关闭本表时选“否”，"
                              "再重新打开这一天的检查表，核对班级后重新输入。");
    }
    return saveFailed + store::DatabaseFailureText(failure.kind) + QStringLiteral("。\n") + kept +
           QStringLiteral("，排除原因后可再点“保存”。") + text::SystemWordsLine(failure.detail);
}

QString MovedDateText(const QString& dateText, int days) {
    const QDate date = dates::ParseDateText(dateText);
    // A text that is no date comes back unchanged, so the sheet stays where it is.
    if (!date.isValid())
        return dateText;
    // Month and year ends are crossed: one day after 31 December 2017 is 1 January 2018.
    return dates::DateText(date.addDays(days));
}

} // namespace sheet_records
