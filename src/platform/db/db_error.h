#pragma once

namespace db {

// What kind of failure a database call met, so that a window can name the cause in its own words;
// LastError() of the connection or record set gives the technical detail.
enum class ErrorKind {
    None,
    // The database file does not exist.
    Missing,
    // Another connection (another program) holds the file locked for longer than the wait.
    Busy,
    // The file or the folder beside it (where the journal goes) cannot be written.
    ReadOnly,
    // The disk is full, a file size limit was reached, or writing to the disk failed.
    Disk,
    // The file is damaged or no database.
    Damaged,
    // The table is not as the program's template makes it: missing, a view, a column missing, or a
    // write that changed no record.
    Schema,
    // The database refused the values written (a constraint or a trigger).
    Refused,
    Other,
};

// The kind of an SQLite result code (primary or extended).
ErrorKind ErrorKindOfCode(int resultCode);
// The kind of the last result code of a call known to have failed: Other where the code itself
// reads as success (a failure found by the program, not by SQLite).
ErrorKind FailureKindOfCode(int resultCode);

} // namespace db
