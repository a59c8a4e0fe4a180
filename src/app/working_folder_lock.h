#pragma once

#include <QString>

// One running program per working folder: a lock that the kernel holds on the file sys.lock for as
// long as the program runs (flock). The kernel releases it when the program ends, however it ends, so
// a lock file left behind, its owner, its age and its content do not matter. Taking the lock writes
// nothing, so it needs no free space; a lock file that cannot be opened for writing is locked through
// a read-only opening.
class WorkingFolderLock {
public:
    enum class Outcome {
        Taken,
        // Another running program holds the lock of this folder.
        HeldByAnother,
        // The folder cannot be written and holds no lock file (a read-only folder): nothing can be
        // stored there, so nothing needs the lock.
        NoLockInReadOnlyFolder,
        // sys.lock is there but is no lock file this program can use: a folder, a link to nothing, a
        // file of another user that cannot be opened, a file system without locks. Why() tells it.
        Unusable,
    };

    // Name of the lock file inside the working folder.
    static inline const QString FileName = QStringLiteral("sys.lock");

    explicit WorkingFolderLock(const QString& folder);
    ~WorkingFolderLock();
    WorkingFolderLock(const WorkingFolderLock&) = delete;
    WorkingFolderLock& operator=(const WorkingFolderLock&) = delete;

    // Opens (or makes) sys.lock and locks it without waiting. Changes no file other than making an
    // empty sys.lock where there is none.
    Outcome Take();
    // For Unusable: what is wrong with sys.lock and what the user can do, in Chinese, with the
    // system's own words on a marked line.
    const QString& Why() const { return m_why; }

private:
    Outcome Unusable(const QString& why);

    QString m_path;
    int m_fd = -1;
    QString m_why;
};

// For main(): takes the lock of the working folder (the current directory) for the rest of the
// process, and once it is held removes the temporary files that writes cut short by a crash or a kill
// left there. When another running program holds the folder, or sys.lock cannot serve as a lock, says
// so in a message box and returns false; the caller then ends at once, having touched no file. A
// read-only folder goes on without a lock: nothing can be stored there, and every failed write says so.
bool HoldWorkingFolder();
