#pragma once

#include "platform/db/db_error.h"

#include <QString>

namespace db {
class Connection;
}

// What makes a file an inspection database: nothing in it can change or hide the stored scores. Table
// 卫生 is an ordinary table with rowids (records come back in the order they were added) holding the
// eighteen columns as the blank template (src/resources/schema.sql) makes them: same declared type, no
// default, no collation, no constraint. The file has no trigger, no view, no check on 卫生 and no
// unique index on it. Other indexes, other tables and further columns are harmless: the program
// relies on no index and reads nothing else.
namespace store {

// Checks the database open on connection. error receives a Chinese text that follows the file's name
// ("不是卫生检查数据库（…）", "已损坏，无法读取", "正被其他程序使用，现在无法读取"), with SQLite's own words on
// a marked line where it has any; kind receives the failure's kind (Schema for a file that is no
// inspection database, Busy, Damaged or Disk for one that cannot be looked into).
bool HasInspectionSchema(db::Connection& connection, QString* error = nullptr, db::ErrorKind* kind = nullptr);
// The schema check and SQLite's quick check of every page ("已损坏（…）", Damaged, when it finds an error).
bool IsSoundInspectionDatabase(db::Connection& connection, QString* error = nullptr, db::ErrorKind* kind = nullptr);

} // namespace store
