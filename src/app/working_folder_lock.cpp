#include "app/working_folder_lock.h"

#include "platform/ui/dialogs.h"

#include <QDir>

#include <memory>

WorkingFolderLock::WorkingFolderLock(const QString& folder, std::chrono::milliseconds staleAfter)
    : m_file(QDir(folder).filePath(FileName)) {
    // The holder also keeps the file locked by the system, so a live holder's lock is never taken
    // for stale by its age; the age counts only for a file whose holder is gone.
    m_file.setStaleLockTime(int(staleAfter.count()));
}

WorkingFolderLock::Outcome WorkingFolderLock::Take() {
    if (m_file.tryLock(0))
        return Outcome::Taken;
    return m_file.error() == QLockFile::LockFailedError ? Outcome::HeldByAnother : Outcome::Unavailable;
}

bool HoldWorkingFolder(std::chrono::milliseconds staleAfter) {
    // Kept until the process ends; its destruction removes the lock file.
    static std::unique_ptr<WorkingFolderLock> held;
    const QString folder = QDir::currentPath();
    auto lock = std::make_unique<WorkingFolderLock>(folder, staleAfter);
    if (lock->Take() == WorkingFolderLock::Outcome::HeldByAnother) {
        ui::ShowMessage(nullptr, QStringLiteral("卫生检查评分程序已经在这个文件夹中运行，不能再打开一次，"
                                                "请使用已经打开的窗口。\n") +
                                     QDir::toNativeSeparators(folder));
        return false;
    }
    held = std::move(lock);
    return true;
}
