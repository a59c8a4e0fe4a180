/*
 * Sorts SQLite result codes, primary or extended, into the few failure kinds that callers tell
 * apart.
 */
#include "platform/db/db_error.h"

#include <sqlite3.h>

namespace db {

ErrorKind ErrorKindOfCode(int resultCode) {
    // An extended code carries its primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, masks
    // to 5, which is SQLITE_BUSY.
    switch (resultCode & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return ErrorKind::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorKind::Busy;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ErrorKind::ReadOnly;
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return ErrorKind::Disk;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ErrorKind::Damaged;
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return ErrorKind::Schema;
    case SQLITE_CONSTRAINT:
        return ErrorKind::Refused;
    default:
        return ErrorKind::Other;
    }
}

ErrorKind FailureKindOfCode(int resultCode) {
    const ErrorKind kind = ErrorKindOfCode(resultCode);
    // A caller that already knows of a failure must not be handed None.
    return kind == ErrorKind::None ? ErrorKind::Other : kind;
}

} // namespace db
