#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
} // namespace db

// The index that keeps, beside each record's 班级 and 日期, the record's four area sums, so that the
// reports read a class's sums from the index alone instead of from every record's sixteen scores.
// Its first two columns are those of the (班级, 日期) index, which it replaces.
namespace store {

inline const QString AreaSumsIndexName = QStringLiteral("卫生_班级_日期_得分");
// The plain (班级, 日期) index of databases made before the area sums index.
inline const QString ClassDateIndexName = QStringLiteral("卫生_班级_日期");

// The four area sums of one record as SQL adds them, in report column order: boys' dormitory, girls'
// dormitory, classroom, hygiene area. A query must write them exactly so for the index to serve it.
QStringList AreaSumExpressions();

// The statement that creates the index, as the template's schema writes it.
QString AreaSumsIndexSql();

// Gives a database made before the index (or loaded from an old backup) the index in place of the
// plain (班级, 日期) one, in one transaction; a database that has it is left untouched. Older builds
// read and write the file as before: SQLite keeps the index up to date for them.
bool EnsureAreaSumsIndex(db::Connection& connection, QString* error = nullptr);

} // namespace store
