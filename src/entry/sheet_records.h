#pragma once

#include "entry/sheet_columns.h"
#include "platform/db/db_error.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Connection;
class RecordSet;
} // namespace db
namespace grid {
class GridModel;
}
namespace store {
struct ReadFailure;
}

// What the inspection sheet does between its grid and the day's records, without a window: the
// column layout, the load of the rows and the save of the score cells. Rows and records pair by
// position: grid row i is the i-th record of the sheet's query.
namespace sheet_records {

// "select * from 卫生 where 日期=#" + sheetDateSql + "#"
QString SheetQuery(const QString& sheetDateSql);

// The shortest plain decimal text that reads back as the same single-precision number: 9.5, 9.3, 10,
// 0, 100000; never an exponent, never "-0".
QString ScoreText(float value);
// The text a score cell is saved as: "0" for an empty cell, otherwise the text unchanged.
QString StoredScoreText(const QString& cellText);

// The headers in row 0, the column count, widths and types and the score columns' settings. The rows
// below the header are left as they are.
void LayOutColumns(grid::GridModel& grid, const QVector<sheet_columns::SheetColumn>& columns);

// Sets the row count to the record count + 1 and fills rows 1 to n from the records of the open
// record set: the class in column 0, each score as ScoreText, a NULL score as an empty cell. Program
// writes, so they raise no change notification. Returns the class names, one per row. Records that
// cannot all be read (records.Failed()) give the header row alone and no names.
QStringList FillRows(db::RecordSet& records, grid::GridModel& grid, const QVector<sheet_columns::SheetColumn>& columns);

// The whole load of the sheet's rows: opens the connection on databasePath for reading, opens the
// records on the sheet's query, fills the rows from them and closes both again. A missing file gives
// the header row alone, as a day without records; a file that cannot be read gives it too, and
// failure says why.
QStringList LoadSheet(db::Connection& connection, db::RecordSet& records, const QString& databasePath,
                      const QString& sheetDateSql, grid::GridModel& grid,
                      const QVector<sheet_columns::SheetColumn>& columns, store::ReadFailure* failure);

// Why a save stored nothing.
struct SaveFailure {
    db::ErrorKind kind = db::ErrorKind::None;
    // Rows of the grid that have no record of the day any more, and the records the day still has (set
    // only for that cause).
    int rowsWithoutRecord = 0;
    int recordsOfTheDay = 0;
    // The database's own text, for a second line.
    QString detail;
};

// Writes every score cell of rows 1 to n into the record of the same position (an empty cell as "0")
// and stores them with one update, so that they arrive all together or not at all. Column 0 and every
// other field are not written. Records beyond the last row are left alone. A grid without rows stores
// nothing and succeeds. False when nothing was stored: a field that cannot be written, a record
// that the write does not change, fewer records than rows, or a failed commit.
bool SaveRows(db::RecordSet& records, const grid::GridModel& grid, const QVector<sheet_columns::SheetColumn>& columns,
              SaveFailure* failure = nullptr);

// The whole save of the sheet: opens the connection on databasePath afresh (so that the save goes to
// the file that is there now, never to one replaced meanwhile), opens the records on the sheet's
// query and saves the rows into them.
bool SaveSheet(db::Connection& connection, db::RecordSet& records, const QString& databasePath,
               const QString& sheetDateSql, const grid::GridModel& grid,
               const QVector<sheet_columns::SheetColumn>& columns, SaveFailure* failure = nullptr);

// The message a failed save shows: that nothing was stored, the cause in plain words, and the
// database's own text on the last line.
QString SaveFailedMessage(const SaveFailure& failure);

// The DateText of the day that lies days after (before, when negative) the one given; a text that is
// not a DateText comes back unchanged.
QString MovedDateText(const QString& dateText, int days);

} // namespace sheet_records
