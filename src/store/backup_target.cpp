#include "store/backup_target.h"

#include "platform/files/atomic_file.h"
#include "store/inspection_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace store {

namespace {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

// The file a path names, links followed; nothing when there is none.
bool Identify(const QString& path, FileId* id) {
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    *id = {status.st_dev, status.st_ino};
    return true;
}

// The path a write would create when path names no file yet: the end of a chain of links.
QString WouldCreate(const QString& path) {
    QString end = QFileInfo(path).absoluteFilePath();
    for (int step = 0; step < 40 && QFileInfo(end).isSymLink(); ++step)
        end = QFileInfo(end).symLinkTarget();
    return end;
}

} // namespace

QStringList WorkingFileNames() {
    QStringList names{DatabaseFileName};
    for (const QString& companion : files::SqliteCompanionSuffixes())
        names << DatabaseFileName + companion;
    return names + QStringList{TemplateFileName, QStringLiteral("data"), QStringLiteral("sys.ini"),
                               QStringLiteral("sys.lock")};
}

QString RefusedBackupTarget(const QString& workingFolder, const QString& path) {
    const QString refusal = QStringLiteral("备份不能保存为程序自己的文件 %1（在程序的文件夹中），"
                                           "否则它会被覆盖或毁坏。请换一个文件名或文件夹");
    FileId target;
    const bool exists = Identify(path, &target);
    for (const QString& name : WorkingFileNames()) {
        FileId working;
        if (exists && Identify(QDir(workingFolder).filePath(name), &working) && working == target)
            return refusal.arg(name);
    }
    // A name that no file has yet: the file would be created in the folder the path leads to.
    const QFileInfo created(exists ? QFileInfo(path).canonicalFilePath() : WouldCreate(path));
    FileId folder;
    FileId workingFolderId;
    if (!Identify(created.absolutePath(), &folder) || !Identify(workingFolder, &workingFolderId) ||
        !(folder == workingFolderId))
        return QString();
    for (const QString& name : WorkingFileNames()) {
        if (created.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return refusal.arg(name);
    }
    return QString();
}

} // namespace store
