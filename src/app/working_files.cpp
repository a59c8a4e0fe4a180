/*
 * Recognises the program's own files by name and clears out their leftover temporaries: the sweep
 * derives a target from each temporary name and deletes only plain files whose target passes that
 * name test.
 */
#include "app/working_files.h"

#include "platform/files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace working_files {

namespace {

// IsWrittenByProgram repeats this mark in its pattern, so change both together.
const QString kKeptAsideMark = QStringLiteral(".damaged-");

} // namespace

bool IsWrittenByProgram(const QString& fileName) {
    // The optional last number also admits names like data.damaged-20170904-081500-2, which
    // KeptAsideName alone does not produce.
    static const QRegularExpression keptAside(QStringLiteral("^(data|sys\\.ini)\\.damaged-\\d{8}-\\d{6}(-\\d+)?$"));
    // The length test refuses a bare .dq with nothing before it.
    return fileName == QStringLiteral("sys.mdb") || fileName == QStringLiteral("data") ||
           fileName == QStringLiteral("sys.ini") ||
           (fileName.size() > 3 && fileName.endsWith(QStringLiteral(".dq"), Qt::CaseInsensitive)) ||
           keptAside.match(fileName).hasMatch();
}

QString KeptAsideName(const QString& fileName, const QDateTime& when) {
    return fileName + kKeptAsideMark + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

int RemoveLeftoverTemporaryFiles(const QString& folder) {
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QString target;
        if (!files::IsTemporaryFileName(name, &target) || !IsWrittenByProgram(target))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // lstat describes a link itself, where stat would follow it.
        struct stat status;
        // A link or anything but a plain file was not made by a write of this program.
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace working_files
