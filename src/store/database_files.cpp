#include "store/database_files.h"

#include "platform/db/connection.h"
#include "platform/files/atomic_file.h"
#include "platform/text/system_words.h"
#include "store/area_sums_index.h"
#include "store/database_schema.h"

#include <QFileInfo>

namespace store {

namespace {

bool Fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

QString Name(const QString& path) { return QFileInfo(path).fileName(); }

bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// Holds the database's write lock for as long as it lives, so that no connection starts writing;
// taking it fails while another connection is writing. A file that SQLite cannot open as a database
// has no writer and is not locked, unless the reason it cannot be opened is a writer's lock.
class WriteGuard {
public:
    bool Take(const QString& databasePath, QString* error) {
        const QString busy = QStringLiteral("数据库正在写入，请稍后再试");
        if (!m_connection.Open(databasePath, QString()))
            return m_connection.LastErrorIsBusy() ? Fail(error, busy) : true;
        // Fail at once instead of waiting for the writer.
        m_connection.Execute(QStringLiteral("pragma busy_timeout=0"));
        if (!m_connection.Execute(QStringLiteral("begin immediate")))
            return Fail(error, busy);
        return true;
    }
    ~WriteGuard() {
        if (m_connection.InTransaction())
            m_connection.Execute(QStringLiteral("rollback"));
    }

private:
    db::Connection m_connection;
};

// The copy must be an inspection database in every page before it may replace sys.mdb.
bool CheckInspectionCopy(const QString& copyPath, QString* error) {
    db::Connection connection;
    QString reason;
    if (!connection.OpenReadOnly(copyPath, &reason))
        return Fail(error, QStringLiteral("复制出的文件无法作为数据库打开") + text::SystemWordsLine(reason));
    if (!IsSoundInspectionDatabase(connection, &reason))
        return Fail(error, QStringLiteral("复制出的文件") + reason);
    return true;
}

bool ReplaceDatabase(const QString& sourcePath, const QString& databasePath, const files::PrepareCopy& fill,
                     QString* error) {
    if (!IsInspectionDatabase(sourcePath, error))
        return false;
    if (!fill && SameFile(sourcePath, databasePath))
        return true;
    WriteGuard guard;
    if (!guard.Take(databasePath, error))
        return false;
    const QString journal = databasePath + QStringLiteral("-journal");
    const auto prepare = [&](const QString& copyPath, QString* reason) {
        if ((fill && !fill(copyPath, reason)) || !CheckInspectionCopy(copyPath, reason))
            return false;
        // No connection is writing the old file (the guard holds its lock), so a journal beside it
        // is a stale one; left there it would be played into the new file.
        if (QFileInfo::exists(journal) && !QFile::remove(journal))
            return Fail(reason, QStringLiteral("无法删除旧的日志文件 %1").arg(Name(journal)));
        return true;
    };
    return files::CopyFileAtomically(sourcePath, databasePath, error, prepare);
}

} // namespace

bool IsInspectionDatabase(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile())
        return Fail(error, QStringLiteral("找不到文件 %1").arg(Name(path)));
    db::Connection connection;
    QString reason;
    if (!connection.OpenReadOnly(path, &reason))
        return Fail(error, QStringLiteral("%1 不是卫生检查数据库").arg(Name(path)) + text::SystemWordsLine(reason));
    if (!IsSoundInspectionDatabase(connection, &reason))
        return Fail(error, Name(path) + QStringLiteral(" ") + reason);
    return true;
}

bool IsUsableDatabase(const QString& databasePath, QString* error) {
    if (!QFileInfo(databasePath).isFile())
        return Fail(error, QStringLiteral("找不到数据库文件 %1").arg(Name(databasePath)));
    db::Connection connection;
    QString reason;
    if (!connection.Open(databasePath, QString(), &reason))
        return Fail(error, QStringLiteral("无法打开数据库 %1").arg(Name(databasePath)) + text::SystemWordsLine(reason));
    if (!IsSoundInspectionDatabase(connection, &reason))
        return Fail(error, Name(databasePath) + QStringLiteral(" ") + reason);
    return true;
}

bool SaveDatabaseBackup(const QString& databasePath, const QString& backupPath, QString* error) {
    if (backupPath.isEmpty())
        return Fail(error, QStringLiteral("没有选择备份文件名"));
    if (!QFileInfo(databasePath).isFile())
        return Fail(error, QStringLiteral("找不到数据库文件 %1，没有可备份的数据").arg(Name(databasePath)));
    if (SameFile(databasePath, backupPath))
        return true;
    WriteGuard guard;
    if (!guard.Take(databasePath, error))
        return false;
    // A backup is checked as a load would check it, so that what is kept can be loaded again.
    return files::CopyFileAtomically(databasePath, backupPath, error, CheckInspectionCopy);
}

bool CopyTemplateOverDatabase(const QString& templatePath, const QString& databasePath, QString* error,
                              const std::function<bool(const QString& copyPath, QString* error)>& fill) {
    if (!QFileInfo(templatePath).isFile())
        return Fail(error, QStringLiteral("找不到空白数据库 %1").arg(Name(templatePath)));
    return ReplaceDatabase(templatePath, databasePath, fill, error);
}

bool LoadDatabase(const QString& chosenPath, const QString& databasePath, QString* error) {
    if (chosenPath.isEmpty())
        return Fail(error, QStringLiteral("没有选择要载入的文件"));
    // A backup made before the reports' index gets it in the copy, so that its reports are fast at once.
    // The index only speeds them up: a copy that cannot take it is loaded as it is.
    const auto addAreaSumsIndex = [](const QString& copyPath, QString*) {
        db::Connection connection;
        if (connection.Open(copyPath, QString()))
            EnsureAreaSumsIndex(connection);
        return true;
    };
    return ReplaceDatabase(chosenPath, databasePath, addAreaSumsIndex, error);
}

} // namespace store
