#pragma once

#include <QString>

#include <functional>

// Whole-file operations on the inspection database: the backup, the template copy and the load.
// Each returns whether it succeeded and, when not, a Chinese text saying why; none shows anything.
// Every copy goes through a synced temporary file that is checked as a database before it is
// renamed into place; a failure leaves every file as it was. The caller must have closed its own
// connections on the database before it is replaced.
namespace store {

// Whether the file is an inspection database (database_schema.h) whose every page passes SQLite's
// check. Looks into the file read-only and changes nothing.
bool IsInspectionDatabase(const QString& path, QString* error = nullptr);

// Whether the database can be read and written as an inspection database, opened as every window
// opens it (a journal left by a crash is played back first).
bool IsUsableDatabase(const QString& databasePath, QString* error = nullptr);

// A byte copy of the database under the backup name, replacing a file of that name. Refused while
// a connection is writing the database, so that the copy never catches a save half-way. The copy is
// checked as an inspection database before it replaces the older file of that name.
bool SaveDatabaseBackup(const QString& databasePath, const QString& backupPath, QString* error = nullptr);

// Replaces the database with the blank template (sys.dat over sys.mdb). A template that is no
// inspection database is refused and the database stays as it was. fill, when given, runs on the
// copy of the template before it replaces the database (the term build writes its records there),
// so a fill that fails leaves the database byte for byte as it was.
bool CopyTemplateOverDatabase(const QString& templatePath, const QString& databasePath, QString* error = nullptr,
                              const std::function<bool(const QString& copyPath, QString* error)>& fill = {});

// Replaces the database with a file the user chose, usually a backup. A file that is no inspection
// database is refused, and a failed copy leaves the database byte for byte as it was.
bool LoadDatabase(const QString& chosenPath, const QString& databasePath, QString* error = nullptr);

} // namespace store
