#pragma once

#include <QString>

// Whole-file operations on the inspection database: the backup, the template copy and the load.
// Each returns whether it succeeded and, when not, a text saying why; none shows anything. The
// caller must have closed its own connections on the database before it is replaced.
namespace store {

// Whether the file is an SQLite database holding table 卫生 with the eighteen inspection columns.
// Looks into the file read-only and changes nothing.
bool IsInspectionDatabase(const QString& path, QString* error = nullptr);

// A byte copy of the database under the backup name, replacing a file of that name. Refused while
// a connection is writing the database, so that the copy never catches a save half-way.
bool SaveDatabaseBackup(const QString& databasePath, const QString& backupPath, QString* error = nullptr);

// Replaces the database with the blank template (sys.dat over sys.mdb). A template that is no
// inspection database is refused and the database stays as it was.
bool CopyTemplateOverDatabase(const QString& templatePath, const QString& databasePath, QString* error = nullptr);

// Replaces the database with a file the user chose, usually a backup. A file that is no inspection
// database is refused, and a failed copy leaves the database byte for byte as it was.
bool LoadDatabase(const QString& chosenPath, const QString& databasePath, QString* error = nullptr);

} // namespace store
