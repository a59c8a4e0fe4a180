#pragma once

#include <QDateTime>
#include <QString>

// The files that this program writes into its working folder, known by name.
namespace working_files {

// sys.mdb, data, sys.ini, a database backup (*.dq) and a copy of a settings file kept aside
// (KeptAsideName).
bool IsWrittenByProgram(const QString& fileName);

// The name under which a file that could not be read is kept, byte for byte, beside it before it is
// replaced: "data.damaged-20170904-081500".
QString KeptAsideName(const QString& fileName, const QDateTime& when);

// Removes from folder the temporary files that a write of one of the files above leaves when it is cut
// short (".sys.mdb.k3x9a.tmp", with the journal or WAL files SQLite may leave beside it), and nothing
// else: no other hidden file, no look-alike of another name, no folder or link. Gives how many were
// removed. Only for a folder whose lock is held.
int RemoveLeftoverTemporaryFiles(const QString& folder);

} // namespace working_files
