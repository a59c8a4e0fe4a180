#pragma once

#include "platform/db/db_error.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

struct sqlite3;

namespace db {

class RecordSet;

// A connection to one database file (SQLite 3, rollback journal). Opening never creates a
// missing file; a connection that failed to open behaves as a database without records.
//
// Record sets bound to the connection write inside one transaction that their Update() commits.
// Closing the connection commits what they have already stored and drops their unstored edits;
// record sets still bound to it then read as empty. A transaction in which a statement run by
// Execute() failed is rolled back at the close, never committed.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The password is accepted for the callers' sake; the files carry none.
    bool Open(const QString& path, const QString& password, QString* error = nullptr);
    // Opens for reading only, changing nothing in the file (its journal mode included); used to look
    // into a file before it is taken as a database.
    bool OpenReadOnly(const QString& path, QString* error = nullptr);
    // Opens a database that the program reads from and does not write to (a window's load). Writes on
    // it are refused, its journal mode stays as it is, and closing it never folds a WAL file into the
    // database. Unlike OpenReadOnly it can roll back what a writer that stopped part-way left in the
    // journal, without which the file cannot be read at all; that puts back the last committed state.
    bool OpenForReading(const QString& path, QString* error = nullptr);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    bool InTransaction() const;

    // Runs one statement, with its parameters bound (Access date literals are translated as in
    // TranslateSql). Rows it may return are skipped.
    bool Execute(const QString& sql, const QVariantList& parameters = {}, QString* error = nullptr);
    // Runs the statements in one write transaction: all of them are stored, or, when any fails,
    // none (error and LastError() then give the failed statement's words).
    bool ExecuteInTransaction(const QStringList& statements, QString* error = nullptr);

    sqlite3* Handle() const { return m_handle; }
    QString LastError() const;
    ErrorKind LastErrorKind() const { return m_lastKind; }
    // Whether the last failure was another connection holding the file locked (a write under way).
    bool LastErrorIsBusy() const { return m_lastKind == ErrorKind::Busy; }

private:
    friend class RecordSet;
    bool OpenWithFlags(const QString& path, int flags, const char* firstStatement, QString* error);
    void Attach(RecordSet* recordSet);
    void Detach(RecordSet* recordSet);

    sqlite3* m_handle = nullptr;
    // The record sets bound to this connection: closing drops their results, destruction unbinds them.
    std::vector<RecordSet*> m_recordSets;
    QString m_lastError;
    ErrorKind m_lastKind = ErrorKind::None;
    // A statement failed inside the transaction that is open now.
    bool m_statementFailedInTransaction = false;
};

} // namespace db
