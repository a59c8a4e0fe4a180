#include "app/working_folder_lock.h"

#include "app/working_files.h"
#include "platform/files/atomic_file.h"
#include "platform/text/system_words.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemWords(int errorNumber) {
    return text::SystemWordsLine(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

bool CannotBeWritten(int errorNumber) { return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS; }

const QString kNotSure = QStringLiteral("程序无法确认这个文件夹中没有别的卫生检查评分程序在运行，所以没有启动。");

} // namespace

WorkingFolderLock::WorkingFolderLock(const QString& folder) : m_path(QDir(folder).filePath(FileName)) {}

WorkingFolderLock::~WorkingFolderLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

WorkingFolderLock::Outcome WorkingFolderLock::Unusable(const QString& why) {
    m_why = why;
    return Outcome::Unusable;
}

WorkingFolderLock::Outcome WorkingFolderLock::Take() {
    const QByteArray path = QFile::encodeName(m_path);
    // O_NONBLOCK: opening a named pipe put there must not hang the start. O_NOFOLLOW: a link named
    // sys.lock is never followed, so that the lock of another folder is never taken for this one's.
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 3; ++attempt) {
        fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // A lock file of another user, or one on a disk that is read-only: a read-only opening locks as well.
        if (fd < 0 && CannotBeWritten(errno))
            fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT)
            break;
        // Readable by every user, so that a later run as another user can still lock it.
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::fchmod(fd, 0644);
        else if (CannotBeWritten(errno))
            return Outcome::NoLockInReadOnlyFolder;
        else if (errno != EEXIST)
            return Unusable(QStringLiteral("无法在工作文件夹中建立锁文件 sys.lock：") + files::SystemErrorText(errno) +
                            QStringLiteral("\n") + kNotSure + QStringLiteral("\n请检查磁盘，然后重新启动程序。"));
        // EEXIST: another program made it just now; open that one.
    }
    if (fd < 0) {
        const int openError = errno;
        if (openError == EISDIR)
            return Unusable(QStringLiteral("工作文件夹中的 sys.lock 是一个文件夹，不是本程序的锁文件。") + kNotSure +
                            QStringLiteral("\n请把 sys.lock 这个文件夹移走或改名，然后重新启动程序。"));
        if (openError == ELOOP) {
            const QString removeLink = kNotSure + QStringLiteral("\n请删除 sys.lock 这个链接，然后重新启动程序。");
            struct stat target;
            if (::stat(path.constData(), &target) == 0)
                return Unusable(QStringLiteral("工作文件夹中的 sys.lock 是一个链接，不是本程序的锁文件。") + removeLink);
            if (errno == ENOENT)
                return Unusable(QStringLiteral("工作文件夹中的 sys.lock 是一个链接，但它指向的文件不存在。") + removeLink);
            return Unusable(QStringLiteral("工作文件夹中的 sys.lock 是一个循环的链接，无法打开。") + removeLink +
                            SystemWords(openError));
        }
        if (CannotBeWritten(openError))
            return Unusable(QStringLiteral("工作文件夹中的 sys.lock 属于另一个用户（例如以管理员身份运行程序时留下的），"
                                           "无法打开。") +
                            kNotSure +
                            QStringLiteral("\n如果确实没有别的卫生检查评分程序在运行，请删除 sys.lock，然后重新启动程序。") +
                            SystemWords(openError));
        return Unusable(QStringLiteral("工作文件夹中的 sys.lock 无法打开：") + files::SystemErrorText(openError) +
                        QStringLiteral("\n") + kNotSure + QStringLiteral("\n请检查磁盘，然后重新启动程序。"));
    }

    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        return Unusable((folder ? QStringLiteral("工作文件夹中的 sys.lock 是一个文件夹，不是本程序的锁文件。")
                                : QStringLiteral("工作文件夹中的 sys.lock 不是普通文件，不是本程序的锁文件。")) +
                        kNotSure + QStringLiteral("\n请把 sys.lock 移走或改名，然后重新启动程序。"));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(fd);
        if (lockError == EWOULDBLOCK)
            return Outcome::HeldByAnother;
        return Unusable(QStringLiteral("工作文件夹中的 sys.lock 无法锁定（这个磁盘可能不支持文件锁）。") + kNotSure +
                        QStringLiteral("\n请把工作文件夹复制到本机的磁盘上，在那里启动程序。") + SystemWords(lockError));
    }
    m_fd = fd;
    return Outcome::Taken;
}

bool HoldWorkingFolder() {
    // Kept until the process ends; the kernel releases the lock then. The file itself stays, as it may.
    static std::unique_ptr<WorkingFolderLock> held;
    const QString folder = QDir::currentPath();
    auto lock = std::make_unique<WorkingFolderLock>(QStringLiteral("."));
    switch (lock->Take()) {
    case WorkingFolderLock::Outcome::HeldByAnother:
        ui::ShowMessage(nullptr, QStringLiteral("卫生检查评分程序已经在这个文件夹中运行，不能再打开一次，"
                                                "请使用已经打开的窗口。\n") +
                                     QDir::toNativeSeparators(folder));
        return false;
    case WorkingFolderLock::Outcome::Unusable:
        ui::ShowMessage(nullptr, lock->Why() + QStringLiteral("\n") + QDir::toNativeSeparators(folder));
        return false;
    case WorkingFolderLock::Outcome::Taken:
        // No other program of this folder runs, so no temporary file here belongs to a write under way.
        working_files::RemoveLeftoverTemporaryFiles(QStringLiteral("."));
        break;
    case WorkingFolderLock::Outcome::NoLockInReadOnlyFolder:
        break;
    }
    held = std::move(lock);
    return true;
}
