#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <csignal>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Faults put under a file operation: a full disk and a folder that cannot be written.

// While it lives, no file of this process can grow past the given size: the kernel refuses the write
// (EFBIG) as a full disk refuses it (ENOSPC), after writing what still fits. SIGXFSZ is ignored so
// that the refusal reaches the writer instead of ending the process. Needs no privileges.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

namespace file_faults_detail {

inline void SetOwner(const QString& folder, uid_t user, gid_t group) {
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        (void)::chown(QFile::encodeName(folder + u'/' + name).constData(), user, group);
    (void)::chown(QFile::encodeName(folder).constData(), user, group);
}

} // namespace file_faults_detail

namespace file_faults_detail {

// Runs operation in a child process as user nobody, after prepare has run there as root, and gives
// what it returned through a pipe. nullopt when this cannot be set up or the child failed.
inline std::optional<QByteArray> RunAsNobody(const std::function<void(uid_t, gid_t)>& prepare,
                                             const std::function<QByteArray()>& operation) {
    const passwd* nobody = ::getpwnam("nobody");
    int channel[2];
    if (!nobody || ::pipe(channel) != 0)
        return std::nullopt;
    const uid_t user = nobody->pw_uid;
    const gid_t group = nobody->pw_gid;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        prepare(user, group);
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        const QByteArray result = operation();
        const bool sent = ::write(channel[1], result.constData(), size_t(result.size())) == result.size();
        // No destructor may run here: they belong to the parent's objects (its temporary folders).
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            result.append(buffer, got);
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

} // namespace file_faults_detail

// Runs operation while nothing can be created, removed or renamed in folder (its files stay readable
// and writable in place) and returns what it returned. Root ignores folder permissions, so as root the
// operation runs in a child process that gives the folder to user nobody and becomes nobody; its result
// comes back through a pipe. nullopt when the fault cannot be set up here.
inline std::optional<QByteArray> RunWithReadOnlyFolder(const QString& folder,
                                                       const std::function<QByteArray()>& operation) {
    const QByteArray path = QFile::encodeName(folder);
    if (::geteuid() != 0) {
        ::chmod(path.constData(), 0555);
        const QByteArray result = operation();
        ::chmod(path.constData(), 0700);
        return result;
    }
    const std::optional<QByteArray> result = file_faults_detail::RunAsNobody(
        [&](uid_t user, gid_t group) {
            file_faults_detail::SetOwner(folder, user, group);
            ::chmod(path.constData(), 0555);
        },
        operation);
    ::chmod(path.constData(), 0700);
    file_faults_detail::SetOwner(folder, 0, 0);
    return result;
}

// Runs operation while the file at path cannot be read by it, in a folder it may write, and returns
// what it returned. Root reads every file, so as root the operation runs in a child process that gives
// the folder (not the file) to user nobody and becomes nobody. nullopt when this cannot be set up here.
inline std::optional<QByteArray> RunWithUnreadableFile(const QString& path,
                                                       const std::function<QByteArray()>& operation) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat status;
    struct stat folderStatus;
    if (::stat(file.constData(), &status) != 0 || ::stat(folder.constData(), &folderStatus) != 0 ||
        ::chmod(file.constData(), 0) != 0)
        return std::nullopt;
    std::optional<QByteArray> result;
    if (::geteuid() != 0)
        result = operation();
    else
        result = file_faults_detail::RunAsNobody(
            [&](uid_t user, gid_t group) { (void)::chown(folder.constData(), user, group); }, operation);
    (void)::chown(folder.constData(), folderStatus.st_uid, folderStatus.st_gid);
    ::chmod(file.constData(), status.st_mode & 07777);
    return result;
}
