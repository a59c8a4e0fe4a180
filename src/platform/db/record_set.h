#pragma once

#include "platform/db/db_error.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace db {

class Connection;
class SqlStatement;

// Turns the Access-style SQL the windows write into SQLite SQL: each date literal #y-m-d#
// outside quotes becomes the ISO text 'YYYY-MM-DD'. Everything else is kept as written.
QString TranslateSql(const QString& sql);

// A record set over one SQL text, Access style: open, count, move first/next, read fields,
// write fields as text, append, update, close.
//
// A select without ORDER BY returns its records in storage (rowid) order, every time; a select
// with one gets rowid as the last ordering term, so ties come back the same way every time.
// Records are read from the database as the record set moves (counting reads them all), so
// opening a large table only to append to it reads nothing.
//
// Only a plain "select <columns> from <table> [where ...] [order by ...]" can be written through;
// any other select is read-only. Writes and appends are held until the record set moves, appends
// or updates; the first stored write opens a transaction on the connection and Update() commits
// it, so a build or a save is one commit. Close() (and opening another SQL text) commits what
// moves have already stored and drops the unstored edit of the current record. A failed store
// rolls the whole transaction back. Records appended through a record set are not guaranteed to
// show up in it before it is opened again.
//
// Fields are read and written by the column's declared type: a type naming DATE (the schema's
// "DATE TEXT") makes a date column, holding ISO text 'YYYY-MM-DD'; REAL, FLOAT, DOUBLE, INT or
// NUMERIC a number column; anything else a text column. Text reads give a number in its shortest
// form ("9.5", "10") and a date column's stored text as it is.
//
// Any SQL error leaves the record set empty (RecordCount() == 0, IsEof(), IsOpen() false) and
// LastError() and LastErrorKind() tell; so does a write that changes no record (the record has gone,
// or a trigger ignored it). A read that fails part-way (a damaged page, a disk error, a lock held
// past the wait) is such an error too: the records read so far go with it, and Failed() tells it
// from the end of the records. Nothing throws. A record set on a closed connection reads as empty.
class RecordSet {
public:
    explicit RecordSet(Connection* connection = nullptr);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    void Bind(Connection* connection);
    Connection* BoundConnection() const { return m_connection; }

    // Opens on an SQL text with its parameters bound (never pasted). Replaces an earlier result.
    // Stands on the first record.
    bool Open(const QString& sql, const QVariantList& parameters = {});
    void Close();
    bool IsOpen() const;

    int RecordCount() const;
    bool IsEof() const;
    bool First();
    bool Next();

    // NULL reads as the empty text, as 0, or as an invalid date.
    QString ReadText(const QString& field) const;
    double ReadNumber(const QString& field) const;
    QDate ReadDate(const QString& field) const;
    bool IsNull(const QString& field) const;
    QString ReadTextAt(int position) const;

    // Writes a field of the current record as text, converted to the column's kind: a number
    // column takes the number the text reads as (a text that is no number is refused and the
    // field keeps its value); a date column takes a DateText or a dashed date as that day.
    bool WriteText(const QString& field, const QString& text);
    // Stores what is pending and starts a new empty record as the current one.
    bool Append();
    // Stores whatever is pending and commits.
    bool Update();
    // Drops every write since the last commit, records already stored by moves included, and closes
    // the record set: a save that cannot write everything stores nothing.
    void Discard();

    QString LastError() const;
    ErrorKind LastErrorKind() const;
    // Whether a call failed since the last Open(): a reader that finds IsEof() checks this before it
    // takes what it read for all the records.
    bool Failed() const { return LastErrorKind() != ErrorKind::None; }

private:
    friend class Connection;
    struct State;
    struct Row;

    // The connection has been closed: the result goes, unstored edits with it.
    void DropResult();
    bool IsLive() const;
    // Discards and closes, with the reason; the kind from the connection's last result, or given.
    bool Fail(const QString& message);
    bool Fail(const QString& message, ErrorKind kind);
    // Keeps the record set as it is, with the reason.
    bool Refuse(const QString& message, ErrorKind kind);
    bool RefuseClosed();
    bool FetchUpTo(int index);
    Row* Current();
    const Row* Current() const;
    int ColumnIndex(const QString& field) const;
    QVariant ValueAt(int column) const;
    bool StorePending();
    SqlStatement* PrepareWriter(bool insert);
    bool BeginTransaction();
    bool Commit();

    Connection* m_connection = nullptr;
    std::unique_ptr<State> m_state;
};

} // namespace db
