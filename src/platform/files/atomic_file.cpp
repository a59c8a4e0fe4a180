/*
 * Replaces files by filling a temporary file and renaming it over the target. TemporaryFile holds
 * the state of one such write, and its steps must run in the order Create, Write, Finish, Commit,
 * because each relies on the descriptor, path or byte count left by the one before. The four
 * public writers differ in what fills the temporary file and in when Commit runs. A step that
 * fails stores its message and returns false, and the destructor then removes what was created.
 * IsTemporaryFileName recognises the names that Create makes, so the two must agree on the
 * pattern.
 */
#include "platform/files/atomic_file.h"

#include "platform/text/system_words.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

// Shared by the clean-up in ~TemporaryFile and by IsTemporaryFileName, so a suffix added here is
// both deleted and recognised. The local static is built on first use.
const QStringList& SqliteCompanionSuffixes() {
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

namespace {

// Callers use constData() of the returned temporary inside the same system call; the bytes are
// gone once that full expression ends.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString Name(const QString& path) { return QFileInfo(path).fileName(); }

// Returns false in every case, so a caller can store the message and leave in one return
// statement. A null error drops the message.
bool Fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

bool FailWithSystemError(QString* error, const QString& what, int errorNumber) {
    return Fail(error, what + QStringLiteral("：") + SystemErrorText(errorNumber));
}

// The file that a write of path replaces: the target of a symbolic link, so the link stays a link.
QString ResolvedTarget(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

// write() may take fewer bytes than offered, so the loop advances by what was taken and offers the
// rest. Each call is capped at 1 GiB: 2.5 GiB needs at least three calls. EINTR repeats the same
// call, and a return of 0 is reported as ENOSPC instead of looping without progress. errorNumber
// is set on failure only.
bool WriteAll(int fd, const char* data, qint64 size, int* errorNumber) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(qMin<qint64>(size, 1 << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *errorNumber = written < 0 ? errno : ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Reports nothing to the caller: the rename has already taken effect when this runs.
void SyncFolder(const QString& folder) {
    // Makes the rename itself durable; a file system that cannot sync a folder has nothing to lose here.
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

const QString kTemporarySuffix = QStringLiteral(".tmp");

// ".<target name>.<random number in base 36>.tmp"
QString TemporaryName(const QString& targetName, quint32 random) {
    // For the target "grid.json" and the random number 35 this gives ".grid.json.z.tmp".
    // IsTemporaryFileName takes the same pattern apart, so change both together.
    return QLatin1Char('.') + targetName + QLatin1Char('.') + QString::number(random, 36) + kTemporarySuffix;
}

// A new, empty file beside the target, removed again unless Commit() renamed it over the target.
class TemporaryFile {
public:
    // The link is resolved once, so that creation, permissions and rename all work on the same
    // target path.
    explicit TemporaryFile(const QString& target) : m_target(ResolvedTarget(target)) {}
    // m_path is empty when Create never succeeded or Commit went through, and then nothing is
    // deleted. Otherwise the copy goes together with any SQLite companions that a fill or prepare
    // callback left beside it.
    ~TemporaryFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty()) {
            ::unlink(Native(m_path).constData());
            for (const QString& companion : SqliteCompanionSuffixes())
                ::unlink(Native(m_path + companion).constData());
        }
    }
    // A copy would close the same descriptor and unlink the same path a second time.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const QString& Path() const { return m_path; }

    bool Create(QString* error) {
        const QFileInfo target(m_target);
        // The folder as the target names it: a target reached through the current directory keeps
        // its temporary file there too, even when the folder is moved meanwhile.
        const QString folder = target.path();
        // A name already taken, or an interrupted open, leads to another random name. Other
        // errors, such as a missing permission, end the loop at once, since a new name would not
        // help.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString candidate =
                folder + QLatin1Char('/') + TemporaryName(target.fileName(), QRandomGenerator::global()->generate());
            // O_EXCL makes open fail on an existing name, so a file belonging to another write is
            // never opened or truncated.
            m_fd = ::open(Native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                // Set only after the open succeeded, so the destructor cannot unlink a file that
                // this object did not create.
                m_path = candidate;
                KeepTargetPermissions();
                return true;
            }
            if (errno != EEXIST && errno != EINTR)
                return FailWithSystemError(error, QStringLiteral("无法在文件夹 %1 中建立临时文件").arg(target.absolutePath()),
                                           errno);
        }
        return FailWithSystemError(error, QStringLiteral("无法在文件夹 %1 中建立临时文件").arg(target.absolutePath()),
                                   EEXIST);
    }

    // Needs the descriptor from Create, so it cannot follow Finish. m_written grows only after a
    // whole block went through, and Finish compares that sum with the size on disk.
    bool Write(const char* data, qint64 size, QString* error) {
        int errorNumber = 0;
        if (!WriteAll(m_fd, data, size, &errorNumber))
            return FailWithSystemError(error, QStringLiteral("写入 %1 失败").arg(Name(m_target)), errorNumber);
        m_written += size;
        return true;
    }

    // Syncs the file to disk, closes it and checks that it holds exactly the bytes written.
    bool Finish(QString* error) {
        const QString what = QStringLiteral("无法把 %1 完整写入磁盘").arg(Name(m_target));
        // The data must be on disk before the rename; otherwise a crash could leave the target's
        // name on a file whose bytes never arrived.
        if (::fsync(m_fd) != 0)
            return FailWithSystemError(error, what, errno);
        const int fd = m_fd;
        // Cleared before close() so that the destructor does not close the descriptor again, even
        // when close() reports an error. The number may by then belong to another file.
        m_fd = -1;
        if (::close(fd) != 0)
            return FailWithSystemError(error, what, errno);
        return CheckSize(m_written, error);
    }

    // Looks the file up by path, because Finish has already closed the descriptor.
    bool CheckSize(qint64 expected, QString* error) const {
        struct stat status;
        if (::stat(Native(m_path).constData(), &status) != 0)
            return FailWithSystemError(error, QStringLiteral("无法检查 %1").arg(Name(m_target)), errno);
        if (qint64(status.st_size) != expected)
            return Fail(error, QStringLiteral("%1 写入不完整：应有 %2 字节，实有 %3 字节")
                                   .arg(Name(m_target))
                                   .arg(expected)
                                   .arg(qint64(status.st_size)));
        return true;
    }

    // Syncs the closed file again, after something else (such as SQLite) changed it.
    bool SyncAgain(QString* error) const {
        // fsync() works on the file, not on one descriptor's writes, so a new read-only descriptor
        // is enough to flush what something else wrote.
        const int fd = ::open(Native(m_path).constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        // Saved at once because the close() below may overwrite errno.
        const int errorNumber = errno;
        if (fd >= 0)
            ::close(fd);
        return synced ||
               FailWithSystemError(error, QStringLiteral("无法把 %1 完整写入磁盘").arg(Name(m_target)), errorNumber);
    }

    bool Commit(QString* error) {
        // rename() swaps the name in one step, but only within one file system; that is why Create
        // puts the copy in the target's own folder.
        if (::rename(Native(m_path).constData(), Native(m_target).constData()) != 0)
            return FailWithSystemError(error, QStringLiteral("无法用新文件替换 %1").arg(Name(m_target)), errno);
        // The temporary name no longer exists, and clearing it tells the destructor to leave the
        // path and its companions alone.
        m_path.clear();
        SyncFolder(QFileInfo(m_target).path());
        return true;
    }

private:
    // The rename brings in a new file, so the old mode must be copied first: st_mode 0100640 &
    // 07777 gives 0640. Without an existing regular target, the mode from open() and the umask
    // stays.
    void KeepTargetPermissions() {
        struct stat status;
        if (::stat(Native(m_target).constData(), &status) == 0 && S_ISREG(status.st_mode))
            ::fchmod(m_fd, status.st_mode & 07777);
    }

    QString m_target;
    QString m_path;
    int m_fd = -1;
    qint64 m_written = 0;
};

} // namespace

QString SystemErrorText(int errorNumber) {
    QString chinese;
    switch (errorNumber) {
    case ENOSPC:
        chinese = QStringLiteral("磁盘空间不足");
        break;
    case EDQUOT:
        chinese = QStringLiteral("磁盘配额已用完");
        break;
    case EFBIG:
        chinese = QStringLiteral("文件超过系统允许的大小");
        break;
    case EACCES:
    case EPERM:
        chinese = QStringLiteral("没有写入或读取的权限");
        break;
    case EROFS:
        chinese = QStringLiteral("磁盘是只读的");
        break;
    case ENOENT:
        chinese = QStringLiteral("文件或文件夹不存在");
        break;
    case EISDIR:
        chinese = QStringLiteral("目标是一个文件夹");
        break;
    case EIO:
        chinese = QStringLiteral("磁盘读写错误");
        break;
    default:
        chinese = QStringLiteral("系统错误");
        break;
    }
    // The Chinese part covers the listed numbers and is general for others; strerror's text is
    // added in both cases, so the exact cause is still readable.
    return chinese + text::SystemWordsLine(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

bool IsTemporaryFileName(const QString& fileName, QString* targetName) {
    // ".grid.json.z.tmp-wal" loses "-wal", then the leading dot and ".tmp", leaving "grid.json.z".
    // The last dot splits it into the target "grid.json" and the number "z" (35). The last dot
    // counts because the target name may hold dots itself.
    QString rest = fileName;
    for (const QString& companion : SqliteCompanionSuffixes()) {
        if (rest.endsWith(companion)) {
            rest.chop(companion.size());
            break;
        }
    }
    if (!rest.startsWith(QLatin1Char('.')) || !rest.endsWith(kTemporarySuffix))
        return false;
    rest = rest.mid(1, rest.size() - 1 - kTemporarySuffix.size());
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    // Refuses a name without a second part (".tmp" leaves "tmp") and one with an empty target
    // name.
    if (dot <= 0)
        return false;
    const QString random = rest.mid(dot + 1);
    bool isNumber = false;
    const qulonglong number = random.toULongLong(&isNumber, 36);
    // Exactly as TemporaryName writes it: lower-case digits, no leading zero, at most 32 bits.
    if (!isNumber || number > 0xFFFFFFFFull || QString::number(number, 36) != random)
        return false;
    if (targetName)
        *targetName = rest.left(dot);
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    TemporaryFile file(path);
    // The && chain stops at the first failing step, so Commit is reached only with a synced file
    // of the right size.
    return file.Create(error) && file.Write(bytes.constData(), bytes.size(), error) && file.Finish(error) &&
           file.Commit(error);
}

bool WriteFilesTogether(const QVector<FileBytes>& writes, int* replaced, QString* error) {
    *replaced = 0;
    // Held by pointer because TemporaryFile can be neither copied nor moved. An early return
    // destroys the vector, which removes the copies not yet renamed.
    std::vector<std::unique_ptr<TemporaryFile>> copies;
    for (const FileBytes& write : writes) {
        copies.push_back(std::make_unique<TemporaryFile>(write.path));
        TemporaryFile& copy = *copies.back();
        if (!copy.Create(error) || !copy.Write(write.bytes.constData(), write.bytes.size(), error) ||
            !copy.Finish(error))
            return false;
    }
    // If the second of three renames fails, *replaced stays at 1, the first file keeps its new
    // bytes, and the copies of the other two are deleted.
    for (const std::unique_ptr<TemporaryFile>& copy : copies) {
        if (!copy->Commit(error))
            return false;
        ++*replaced;
    }
    return true;
}

// Finish runs on the still empty file, where the expected size is 0, to close the descriptor
// before fill opens the path. The size is not compared again afterwards; SyncAgain flushes what
// fill wrote.
bool MakeFileAtomically(const QString& target, QString* error, const PrepareCopy& fill) {
    TemporaryFile file(target);
    return file.Create(error) && file.Finish(error) && fill(file.Path(), error) && file.SyncAgain(error) &&
           file.Commit(error);
}

// The source is opened and examined before the copy is created, so an unreadable source or a
// folder leaves nothing in the target's folder.
bool CopyFileAtomically(const QString& source, const QString& target, QString* error, const PrepareCopy& prepare) {
    const int in = ::open(Native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FailWithSystemError(error, QStringLiteral("无法读取 %1").arg(Name(source)), errno);
    struct CloseOnExit {
        int fd;
        ~CloseOnExit() { ::close(fd); }
    } closeIn{in};
    struct stat status;
    if (::fstat(in, &status) != 0)
        return FailWithSystemError(error, QStringLiteral("无法读取 %1").arg(Name(source)), errno);
    if (!S_ISREG(status.st_mode))
        return Fail(error, QStringLiteral("%1 不是文件").arg(Name(source)));

    TemporaryFile copy(target);
    if (!copy.Create(error))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FailWithSystemError(error, QStringLiteral("无法读取 %1").arg(Name(source)), errno);
        if (got == 0)
            break;
        if (!copy.Write(buffer.constData(), got, error))
            return false;
        total += got;
    }
    // The size was taken before the first read. A source that grew or shrank meanwhile gives
    // another total, and the copy is dropped.
    if (total != qint64(status.st_size))
        return Fail(error, QStringLiteral("复制时 %1 的大小改变了").arg(Name(source)));
    if (!copy.Finish(error))
        return false;
    // prepare runs after the size check in Finish, so it may change the copy's length. An empty
    // prepare skips the second sync too.
    if (prepare && (!prepare(copy.Path(), error) || !copy.SyncAgain(error)))
        return false;
    return copy.Commit(error);
}

} // namespace files
