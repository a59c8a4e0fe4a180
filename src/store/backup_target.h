#pragma once

#include <QString>
#include <QStringList>

// The files the program keeps in its working folder, which a backup must never replace.
namespace store {

// sys.mdb with the journal files SQLite may keep beside it, sys.dat, the settings grid data, sys.ini
// and the folder lock sys.lock.
QStringList WorkingFileNames();

// Why the backup may not be written to path, in Chinese; empty when it may. Refused is any path that is
// one of the working folder's own files as a file (the same file under another name, through a hard
// or a symbolic link, included), or that would create one of them there (a link to a missing one).
// Names compare without regard to letter case, so that no near-copy of a working file's name slips by.
QString RefusedBackupTarget(const QString& workingFolder, const QString& path);

} // namespace store
