#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

// One running program per working folder: a lock file in the folder, held for as long as the
// program runs. A lock left behind by a program that no longer runs (a crash, a kill) is taken
// over; a lock whose holder still runs is never taken, however old it is.
class WorkingFolderLock {
public:
    enum class Outcome {
        Taken,
        // Another running program holds the folder.
        HeldByAnother,
        // No lock file can be made there (a read-only folder, for instance).
        Unavailable,
    };

    // Name of the lock file inside the working folder.
    static inline const QString FileName = QStringLiteral("sys.lock");

    // staleAfter: how old an unreadable lock file must be before it counts as left behind.
    explicit WorkingFolderLock(const QString& folder, std::chrono::milliseconds staleAfter = std::chrono::seconds(30));
    WorkingFolderLock(const WorkingFolderLock&) = delete;
    WorkingFolderLock& operator=(const WorkingFolderLock&) = delete;

    // Looks at the lock and changes no file unless it takes it.
    Outcome Take();

private:
    QLockFile m_file;
};

// For main(): takes the lock of the working folder (the current directory) for the rest of the
// process. When another running program holds it, says so in a message box and returns false; the
// caller then ends at once, having touched no file. A folder that cannot hold a lock file goes on
// without one: nothing can be stored there anyway, and every failed write says so.
bool HoldWorkingFolder(std::chrono::milliseconds staleAfter = std::chrono::seconds(30));
