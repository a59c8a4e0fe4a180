#pragma once

#include <QString>

namespace db {

// The parts of a select of the plain form
//   select <columns> from <table> [where <condition>] [order by <ordering>]
// (no join, grouping, limit, compound select, sub-select or function call in the column list).
// Such a select reads one table row by row, so the record set can give its records in rowid order
// and write them back by rowid.
struct SimpleSelect {
    QString columns;
    // The table as written (possibly quoted) and its plain name.
    QString table;
    QString tableName;
    QString condition;
    QString ordering;
};

// False when the SQL text is not of the plain form.
bool ParseSimpleSelect(const QString& sql, SimpleSelect* result);

// The SQL text with every quoted part ('...', "...", [...], `...`) replaced by underscores, the
// quote characters kept, so that keywords can be looked for without matching inside quotes.
QString MaskQuotedText(const QString& sql);

// A quoted identifier for SQL: "name" with inner double quotes doubled.
QString QuoteIdentifier(const QString& name);

} // namespace db
