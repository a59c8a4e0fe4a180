#pragma once

#include <QString>

namespace db {
class Connection;
}

// What makes a file an inspection database: exactly the tables and indexes that the blank template
// creates (src/resources/schema.sql), or that of an earlier build, so table 卫生 is a table (not a view) with the
// eighteen columns, with no trigger, view or other table beside it, and pages that pass SQLite's check.
namespace store {

// Checks the database open on connection. error receives a Chinese text naming what differs, with
// SQLite's own words on a second line where it has any.
bool HasInspectionSchema(db::Connection& connection, QString* error = nullptr);
// The schema check and SQLite's quick check of every page.
bool IsSoundInspectionDatabase(db::Connection& connection, QString* error = nullptr);

} // namespace store
