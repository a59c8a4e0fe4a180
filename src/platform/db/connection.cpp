#include "platform/db/connection.h"

#include "platform/db/record_set.h"
#include "platform/db/sql_statement.h"

#include <QFileInfo>

#include <algorithm>
#include <sqlite3.h>

namespace db {

namespace {

// Another connection of this process (or another program) may hold a lock for a moment, for
// instance while it commits; waiting a little is better than failing at once.
constexpr int BusyTimeoutMilliseconds = 1000;

} // namespace

Connection::~Connection() {
    Close();
    for (RecordSet* recordSet : m_recordSets)
        recordSet->m_connection = nullptr;
}

void Connection::Attach(RecordSet* recordSet) {
    if (std::find(m_recordSets.begin(), m_recordSets.end(), recordSet) == m_recordSets.end())
        m_recordSets.push_back(recordSet);
}

void Connection::Detach(RecordSet* recordSet) {
    m_recordSets.erase(std::remove(m_recordSets.begin(), m_recordSets.end(), recordSet), m_recordSets.end());
}

bool Connection::Open(const QString& path, const QString& password, QString* error) {
    Q_UNUSED(password);
    // Read-write only, never SQLITE_OPEN_CREATE: a missing file stays missing. The rollback journal
    // keeps the whole database in the one file, so a byte copy of it is a backup.
    return OpenWithFlags(path, SQLITE_OPEN_READWRITE, "PRAGMA journal_mode=DELETE; select count(*) from sqlite_master",
                         error);
}

bool Connection::OpenReadOnly(const QString& path, QString* error) {
    return OpenWithFlags(path, SQLITE_OPEN_READONLY, "select count(*) from sqlite_master", error);
}

bool Connection::OpenForReading(const QString& path, QString* error) {
    if (!OpenWithFlags(path, SQLITE_OPEN_READWRITE, "PRAGMA query_only=1; select count(*) from sqlite_master", error))
        return false;
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return true;
}

bool Connection::OpenWithFlags(const QString& path, int flags, const char* firstStatement, QString* error) {
    Close();
    m_lastError.clear();
    m_lastKind = ErrorKind::None;

    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle, BusyTimeoutMilliseconds);
        // Opening reads nothing yet: a file that is no database fails at this first statement.
        char* message = nullptr;
        const int firstRc = sqlite3_exec(handle, firstStatement, nullptr, nullptr, &message);
        if (firstRc == SQLITE_OK) {
            m_handle = handle;
            return true;
        }
        m_lastKind = ErrorKindOfCode(firstRc);
        m_lastError = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(message));
        sqlite3_free(message);
    } else {
        m_lastKind = rc == SQLITE_CANTOPEN && !QFileInfo::exists(path) ? ErrorKind::Missing : ErrorKindOfCode(rc);
        m_lastError =
            QStringLiteral("cannot open %1: %2")
                .arg(path, handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_close_v2(handle);
    if (error)
        *error = m_lastError;
    return false;
}

void Connection::Close() {
    if (!m_handle)
        return;
    // What record sets have already stored is kept; their unstored edits are dropped with them.
    for (RecordSet* recordSet : m_recordSets)
        recordSet->DropResult();
    // A transaction in which a statement failed is never committed: it would keep half a change.
    if (InTransaction() && !m_statementFailedInTransaction)
        sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr);
    if (InTransaction())
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    m_statementFailedInTransaction = false;
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

bool Connection::InTransaction() const { return m_handle && sqlite3_get_autocommit(m_handle) == 0; }

bool Connection::Execute(const QString& sql, const QVariantList& parameters, QString* error) {
    m_lastError.clear();
    m_lastKind = ErrorKind::None;
    if (!m_handle) {
        m_lastError = QStringLiteral("the connection is not open");
        m_lastKind = ErrorKind::Other;
    } else {
        if (!InTransaction())
            m_statementFailedInTransaction = false;
        SqlStatement statement;
        if (statement.Prepare(m_handle, TranslateSql(sql), &m_lastError) &&
            statement.BindAll(parameters, &m_lastError)) {
            int rc;
            while ((rc = statement.Step()) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                m_lastError = QString::fromUtf8(sqlite3_errmsg(m_handle));
        }
        if (!m_lastError.isEmpty()) {
            m_lastKind = FailureKindOfCode(sqlite3_extended_errcode(m_handle));
            m_statementFailedInTransaction = InTransaction();
        }
    }
    if (error)
        *error = m_lastError;
    return m_lastError.isEmpty();
}

bool Connection::ExecuteInTransaction(const QStringList& statements, QString* error) {
    bool ok = Execute(QStringLiteral("BEGIN IMMEDIATE"), {}, error);
    for (int i = 0; ok && i < statements.size(); ++i)
        ok = Execute(statements[i], {}, error);
    ok = ok && Execute(QStringLiteral("COMMIT"), {}, error);
    if (!ok && InTransaction()) {
        // The failure's own words are kept: they say what went wrong, the rollback does not.
        const QString failure = m_lastError;
        const ErrorKind kind = m_lastKind;
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        m_lastError = failure;
        m_lastKind = kind;
    }
    return ok;
}

QString Connection::LastError() const { return m_lastError; }

} // namespace db
