#pragma once

#include "platform/db/db_error.h"

#include <QString>

namespace db {
class Connection;
} // namespace db

// Why a window could not read the inspection database, and how the window tells it. A missing file is
// no failure: it reads as a table without records, as it is before the first build.
namespace store {

struct ReadFailure {
    db::ErrorKind kind = db::ErrorKind::None;
    // SQLite's own words, for the message's details.
    QString detail;
    // What is wrong, in Chinese after "它" ("不是卫生检查数据库（…）"), where the reader found out more than
    // the kind says; the message's body gives it in place of the kind's cause.
    QString reason;

    bool Failed() const { return kind != db::ErrorKind::None; }
};

// Fills failure (a kind None counts as Other) and returns false, for a reader's early return.
bool ReadFailed(ReadFailure* failure, db::ErrorKind kind, const QString& detail);

// Opens the database for reading (db::Connection::OpenForReading). False when it is not open: for a
// missing file failure stays clear, for anything else it says why.
bool OpenForReading(db::Connection& connection, const QString& path, ReadFailure* failure);

// What is wrong with sys.mdb in the user's words: damaged, locked by another program, not an inspection
// database, a disk error, or it cannot be opened.
QString ReadFailureCause(db::ErrorKind kind);

// The message of a failed read: the cause, then what the window does not show (consequence, one
// sentence), what the user can do, and SQLite's words in the details.
QString ReadFailedMessage(const ReadFailure& failure, const QString& consequence);

} // namespace store
