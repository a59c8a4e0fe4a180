#pragma once

#include <QString>

#include <functional>

// Whole-file operations on the inspection database: the backup, the template copy and the load.
// Each returns whether it succeeded and, when not, a Chinese text saying why (the system's and SQLite's
// own words on marked lines); none shows anything. Every copy goes through a synced temporary file
// that is checked before it is renamed into place; a failure leaves every file as it was. The caller
// must have closed its own connections on the database before it is replaced.
namespace store {

// Whether the file is an inspection database (database_schema.h) whose every page passes SQLite's
// check. Looks into the file read-only and changes nothing.
bool IsInspectionDatabase(const QString& path, QString* error = nullptr);

// Whether the database can be read and written as an inspection database, opened as every window
// opens it (a journal left by a crash is played back first). locked tells whether the reason is
// another program holding the file, so that trying again later may succeed.
bool IsUsableDatabase(const QString& databasePath, QString* error = nullptr, bool* locked = nullptr);

// A byte copy of the database under the backup name, replacing a file of that name; the copy is read
// back and must equal the database byte for byte. It is made whatever the database holds: when the
// database is damaged or no inspection database, the copy is still kept and sourceDamage receives the
// Chinese text saying so. Refused, writing nothing, are a backup name that is one of the working
// folder's own files (backup_target.h), a database that another connection is writing, and one that
// another program keeps open in write-ahead-log mode (part of it then lies outside the file).
bool SaveDatabaseBackup(const QString& databasePath, const QString& backupPath, QString* error = nullptr,
                        QString* sourceDamage = nullptr);

// Replaces the database with the blank template (sys.dat over sys.mdb). A template that is no sound
// inspection database is refused and the database stays as it was. fill, when given, runs on the
// copy of the template before it replaces the database (the term build writes its records there),
// so a fill that fails leaves the database byte for byte as it was.
bool CopyTemplateOverDatabase(const QString& templatePath, const QString& databasePath, QString* error = nullptr,
                              const std::function<bool(const QString& copyPath, QString* error)>& fill = {});

// Replaces the database with a file the user chose, usually a backup. A file that is no inspection
// database is refused, and a failed copy leaves the database byte for byte as it was. The chosen file
// is only read. One in write-ahead-log mode is copied with every change committed to it, its -wal
// file included (SQLite reads it; a missing -shm file is made beside it, as SQLite does), or refused
// when that cannot be read. The loaded database is always in rollback-journal mode.
bool LoadDatabase(const QString& chosenPath, const QString& databasePath, QString* error = nullptr);

} // namespace store
