#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Whole-file writes that never leave a half-written target. The bytes go to a new temporary file in
// the target's folder; it is flushed and synced to disk, its size is checked against what was
// written, and only then is it renamed over the target (the folder is synced after the rename).
// On any failure the temporary file is removed, the target keeps its old bytes, and error receives
// a Chinese text saying what failed, with the system's own words after it.
namespace files {

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

struct FileBytes {
    QString path;
    QByteArray bytes;
};

// Several files that belong together. Every new copy is written whole, synced and checked before the
// first of them replaces its file, so that a full disk or a failed write changes none of them; then they
// replace their files in the order given. replaced receives how many did: all on success, and on a
// failure the first ones only (a replace can still fail after another went through, on a disk error).
bool WriteFilesTogether(const QVector<FileBytes>& writes, int* replaced, QString* error = nullptr);

// Checks or completes the temporary copy before it replaces the target (a database copy runs an
// integrity check here). It gets the temporary file's path; false, with a reason, cancels the copy.
using PrepareCopy = std::function<bool(const QString& temporaryPath, QString* error)>;

// Byte copy of source over target, through a temporary file beside the target. The copy must have
// the source's size; prepare, when given, runs on the synced copy before the rename, and the copy
// is synced again after it.
bool CopyFileAtomically(const QString& source, const QString& target, QString* error = nullptr,
                        const PrepareCopy& prepare = {});

// The files SQLite may keep beside a database: its rollback journal, or the WAL and its index
// ("-journal", "-wal", "-shm" after the database's name).
const QStringList& SqliteCompanionSuffixes();

// Whether fileName is a temporary file that a write or copy above makes beside its target (or one of
// the files SQLite may leave beside such a copy), and of which target name. A crash or a kill during the
// write leaves it behind.
bool IsTemporaryFileName(const QString& fileName, QString* targetName = nullptr);

// A file made by fill (a database copy that SQLite writes, say) in place of target: fill gets the path
// of a new, empty temporary file beside the target; the file is synced after it and renamed over the
// target only when fill returned true.
bool MakeFileAtomically(const QString& target, QString* error, const PrepareCopy& fill);

// A Chinese text for a system error number, with the system's own words on a marked line after it
// (text::SystemWordsLine).
QString SystemErrorText(int errorNumber);

} // namespace files
