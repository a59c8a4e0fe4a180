/*
 * Carries one SQLite statement through its life around a single handle, m_statement. Prepare
 * compiles the text, Bind or BindAll fill the parameters, Step moves from row to row and
 * ColumnValue reads the row Step stopped on. Reset lets the same statement run again, and Finalize
 * gives it up. The handle is null until Prepare succeeds and after Finalize, so the other calls
 * need a successful Prepare first. Failures are reported as false plus a text in error, which must
 * point to a string.
 */
#include "platform/db/sql_statement.h"

#include <QDate>

#include <sqlite3.h>

namespace db {

SqlStatement::~SqlStatement() { Finalize(); }

bool SqlStatement::Prepare(sqlite3* handle, const QString& sql, QString* error) {
    // Lets one object be prepared again without leaking the statement it held before.
    Finalize();
    // Kept in a local because tail points into this buffer and is read further down.
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, &tail) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
        Finalize();
        return false;
    }
    // SQLite reports success with a null statement when the text is empty or holds only a comment.
    if (!m_statement) {
        *error = QStringLiteral("the SQL text holds no statement");
        return false;
    }
    // SQLite stops after the first semicolon: "select 1; select 2" leaves "select 2" here and is
    // refused, while "select 1;;" leaves ";" and passes.
    const QString rest = tail ? QString::fromUtf8(tail).trimmed() : QString();
    if (!rest.isEmpty() && rest != QStringLiteral(";")) {
        *error = QStringLiteral("the SQL text holds more than one statement");
        Finalize();
        return false;
    }
    return true;
}

void SqlStatement::Finalize() {
    if (m_statement)
        sqlite3_finalize(m_statement);
    // Cleared so that a later Finalize, such as the destructor's, does not free the same statement
    // twice.
    m_statement = nullptr;
}

bool SqlStatement::Bind(int index, const QVariant& value, QString* error) {
    int rc;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_statement, index);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_statement, index, value.toDouble());
        break;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // An invalid date would turn into empty text, so it is stored as NULL instead.
        if (!date.isValid()) {
            rc = sqlite3_bind_null(m_statement, index);
            break;
        }
        const QByteArray iso = date.toString(Qt::ISODate).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; iso is gone at the end of this
        // block, long before Step reads the parameter.
        rc = sqlite3_bind_text(m_statement, index, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // A variant made from a type alone has a type but no value, so it gets past the first
        // cases and is caught here.
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_statement, index);
            break;
        }
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("cannot bind parameter %1: %2")
                     .arg(index)
                     .arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))));
        return false;
    }
    return true;
}

bool SqlStatement::BindAll(const QVariantList& values, QString* error) {
    // This is the highest parameter index, not the number of places: a named parameter used twice
    // counts once and takes one value.
    const int expected = sqlite3_bind_parameter_count(m_statement);
    if (values.size() != expected) {
        *error = QStringLiteral("the SQL text takes %1 parameters, %2 given").arg(expected).arg(values.size());
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        // List positions start at 0 and SQLite's parameters at 1, so values[0] goes to parameter
        // 1. After a failure the earlier values stay bound until Reset.
        if (!Bind(i + 1, values[i], error))
            return false;
    }
    return true;
}

int SqlStatement::Step() { return sqlite3_step(m_statement); }

void SqlStatement::Reset() {
    // sqlite3_reset alone keeps the old bindings; clearing them makes a parameter that is not
    // bound again read as NULL.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

QVariant SqlStatement::ColumnValue(int column) const {
    // The type is asked first because the text and blob readers may convert the stored value,
    // after which the type is no longer defined.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    // Only text is left. Passing the byte count keeps characters after an embedded zero, and the
    // copy outlives the next Step.
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                          sqlite3_column_bytes(m_statement, column)));
    }
}

} // namespace db
