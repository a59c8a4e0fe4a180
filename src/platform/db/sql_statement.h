#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// One prepared SQLite statement, finalized when the object goes. Used inside the db layer only.
class SqlStatement {
public:
    SqlStatement() = default;
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Prepares exactly one statement; a second statement after the first is refused.
    bool Prepare(sqlite3* handle, const QString& sql, QString* error);
    void Finalize();
    bool IsPrepared() const { return m_statement != nullptr; }

    // Binds parameter 1, 2, ... : an invalid or null value as NULL, whole numbers and logicals as
    // integers, a double as a real, a QDate as its ISO text, anything else as UTF-8 text.
    bool Bind(int index, const QVariant& value, QString* error);
    bool BindAll(const QVariantList& values, QString* error);

    // sqlite3_step's result code.
    int Step();
    // Makes the statement ready to run again, with the bindings cleared.
    void Reset();

    // The value of a column of the current row: NULL as an invalid QVariant, an integer as qlonglong, a
    // real as double, a blob as QByteArray, text as QString.
    QVariant ColumnValue(int column) const;

    sqlite3_stmt* Get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace db
