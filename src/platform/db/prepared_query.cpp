/*
 * Runs one prepared statement again and again with fresh parameters and hands back the first row
 * of a run. Preparing happens once, in the constructor, which has no return value to report with:
 * it leaves the reason in the error fields, and a later run returns false with that reason still
 * in place. A run resets, binds, steps once and resets again, so only the compiled statement is
 * kept between runs.
 */
#include "platform/db/prepared_query.h"

#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/db/sql_statement.h"

#include <sqlite3.h>

namespace db {

PreparedQuery::PreparedQuery(Connection& connection, const QString& sql)
    : m_connection(connection), m_statement(std::make_unique<SqlStatement>()) {
    if (!m_connection.IsOpen()) {
        m_lastError = QStringLiteral("the connection is not open");
        m_lastKind = ErrorKind::Other;
    } else if (!m_statement->Prepare(m_connection.Handle(), TranslateSql(sql), &m_lastError)) {
        // A damaged schema, a missing table or a lock on the schema shows already here.
        m_lastKind = FailureKindOfCode(sqlite3_extended_errcode(m_connection.Handle()));
    }
}

PreparedQuery::~PreparedQuery() = default;

bool PreparedQuery::IsPrepared() const { return m_statement->IsPrepared(); }

bool PreparedQuery::FirstRow(const QVariantList& parameters, QVariantList* values) {
    values->clear();
    if (!IsPrepared() || !m_connection.IsOpen()) {
        // Fills a gap only: text and kind left by the constructor are kept, since they tell why
        // there is nothing to run.
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("the query is not prepared");
        if (m_lastKind == ErrorKind::None)
            m_lastKind = ErrorKind::Other;
        return false;
    }
    m_lastError.clear();
    m_lastKind = ErrorKind::None;
    m_statement->Reset();
    if (!m_statement->BindAll(parameters, &m_lastError)) {
        m_lastKind = ErrorKind::Other;
        return false;
    }
    sqlite3_stmt* statement = m_statement->Get();
    const int rc = m_statement->Step();
    if (rc == SQLITE_ROW) {
        const int count = sqlite3_column_count(statement);
        values->reserve(count);
        for (int column = 0; column < count; ++column)
            values->append(m_statement->ColumnValue(column));
    } else if (rc != SQLITE_DONE) {
        // Message and code belong to the connection, so they are taken before the reset, as a
        // later call can replace them.
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_connection.Handle()));
        m_lastKind = FailureKindOfCode(sqlite3_extended_errcode(m_connection.Handle()));
        m_statement->Reset();
        return false;
    }
    // Ends the read at once, so the query holds no lock between runs.
    m_statement->Reset();
    return true;
}

} // namespace db
