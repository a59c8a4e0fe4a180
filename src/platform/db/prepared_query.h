#pragma once

#include "platform/db/db_error.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace db {

class Connection;
class SqlStatement;

// A read-only query prepared once and run again with other parameters, for the many small queries
// of the same shape that one window makes (one per class, say). The SQL text is taken as the record
// set takes it (Access date literals translated); parameters are bound, never pasted.
//
// The connection must stay open while the query is used.
class PreparedQuery {
public:
    PreparedQuery(Connection& connection, const QString& sql);
    ~PreparedQuery();
    PreparedQuery(const PreparedQuery&) = delete;
    PreparedQuery& operator=(const PreparedQuery&) = delete;

    bool IsPrepared() const;

    // Runs the query with the parameters and gives the values of its first row: NULL as an invalid
    // QVariant, numbers as qlonglong or double, text as QString. False, with LastError() and
    // LastErrorKind(), when the query cannot run; a query without rows gives true and no values.
    bool FirstRow(const QVariantList& parameters, QVariantList* values);

    QString LastError() const { return m_lastError; }
    ErrorKind LastErrorKind() const { return m_lastKind; }

private:
    Connection& m_connection;
    std::unique_ptr<SqlStatement> m_statement;
    QString m_lastError;
    ErrorKind m_lastKind = ErrorKind::None;
};

} // namespace db
