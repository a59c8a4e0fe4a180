#include "store/database_files.h"

#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/files/atomic_file.h"
#include "store/inspection_record.h"

#include <QFileInfo>
#include <QSet>

namespace store {

namespace {

bool Fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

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

bool ReplaceDatabase(const QString& sourcePath, const QString& databasePath, QString* error) {
    QString reason;
    if (!IsInspectionDatabase(sourcePath, &reason))
        return Fail(error, reason);
    if (SameFile(sourcePath, databasePath))
        return true;
    {
        WriteGuard guard;
        if (!guard.Take(databasePath, error))
            return false;
        QString copyError;
        if (!files::CopyFileAtomically(sourcePath, databasePath, &copyError))
            return Fail(error, QStringLiteral("不能复制文件：%1").arg(copyError));
    }
    // No connection was writing, so a journal still beside the database is a stale one of the old
    // file; left there it would be played into the new one.
    const QString journal = databasePath + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        QFile::remove(journal);
    return true;
}

} // namespace

bool IsInspectionDatabase(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile())
        return Fail(error, QStringLiteral("找不到文件：%1").arg(path));
    const QString notInspection = QStringLiteral("所选文件不是卫生检查数据库：%1").arg(path);
    db::Connection connection;
    if (!connection.OpenReadOnly(path))
        return Fail(error, notInspection);
    db::RecordSet records(&connection);
    if (!records.Open(QStringLiteral("select name from pragma_table_info(?)"), {InspectionTable}))
        return Fail(error, notInspection);
    QSet<QString> columns;
    for (; !records.IsEof(); records.Next())
        columns.insert(records.ReadTextAt(0));
    for (const QString& column : RecordColumns()) {
        if (!columns.contains(column))
            return Fail(error, notInspection);
    }
    // The schema sits at the file's start; a cut-off copy shows only in the pages further on.
    if (!records.Open(QStringLiteral("pragma quick_check")) || records.ReadTextAt(0) != QStringLiteral("ok"))
        return Fail(error, QStringLiteral("数据库文件已损坏：%1").arg(path));
    return true;
}

bool SaveDatabaseBackup(const QString& databasePath, const QString& backupPath, QString* error) {
    if (backupPath.isEmpty())
        return Fail(error, QStringLiteral("没有选择备份文件名"));
    if (!QFileInfo(databasePath).isFile())
        return Fail(error, QStringLiteral("找不到数据库文件：%1").arg(databasePath));
    if (SameFile(databasePath, backupPath))
        return true;
    WriteGuard guard;
    if (!guard.Take(databasePath, error))
        return false;
    QString copyError;
    if (!files::CopyFileAtomically(databasePath, backupPath, &copyError))
        return Fail(error, QStringLiteral("不能备份数据库：%1").arg(copyError));
    return true;
}

bool CopyTemplateOverDatabase(const QString& templatePath, const QString& databasePath, QString* error) {
    return ReplaceDatabase(templatePath, databasePath, error);
}

bool LoadDatabase(const QString& chosenPath, const QString& databasePath, QString* error) {
    if (chosenPath.isEmpty())
        return Fail(error, QStringLiteral("没有选择要载入的文件"));
    return ReplaceDatabase(chosenPath, databasePath, error);
}

} // namespace store
