#include "store/database_files.h"

#include "platform/db/connection.h"
#include "platform/files/atomic_file.h"
#include "platform/text/system_words.h"
#include "store/area_sums_index.h"
#include "store/backup_target.h"
#include "store/database_schema.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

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

QString BusyText(const QString& databasePath) {
    return QStringLiteral("数据库 %1 正被其他程序使用（正在写入或被锁住），请关闭该程序或稍后再试")
        .arg(Name(databasePath));
}

// Whether the file's header says it is kept in write-ahead-log mode.
bool HasWalHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && (header[18] == 2 || header[19] == 2);
}

// Whether committed changes of the database may still lie in its -wal file instead of in the file itself.
bool HasWalContent(const QString& path) {
    return HasWalHeader(path) && QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

// Holds the database's write lock for as long as it lives, so that no connection starts writing;
// taking it fails while another connection is writing. A file that SQLite cannot open as a database
// has no writer and is not locked, unless the reason it cannot be opened is a writer's lock. Opening
// plays back a journal a crash left, so the file then holds the whole database.
class WriteGuard {
public:
    bool Take(const QString& databasePath, QString* error) {
        m_path = databasePath;
        if (!m_connection.Open(databasePath, QString())) {
            if (m_connection.LastErrorIsBusy())
                return Fail(error, BusyText(databasePath) + text::SystemWordsLine(m_connection.LastError()));
        } else {
            // Fail at once instead of waiting for the writer.
            m_connection.Execute(QStringLiteral("pragma busy_timeout=0"));
            if (!m_connection.Execute(QStringLiteral("begin immediate")))
                return Fail(error, BusyText(databasePath) + text::SystemWordsLine(m_connection.LastError()));
        }
        // Opening turns the file to the program's journal mode; where it could not, part of the
        // database lies in the -wal file, and neither a byte copy of the file nor a file put in its
        // place would be the whole database.
        if (HasWalContent(databasePath))
            return Fail(error,
                        QStringLiteral("数据库 %1 处于预写日志（WAL）方式，部分数据还在 %2 中，现在无法完整复制或替换。"
                                       "请关闭使用它的程序后再试")
                            .arg(Name(databasePath), Name(databasePath + QStringLiteral("-wal"))));
        return true;
    }
    ~WriteGuard() {
        if (m_connection.InTransaction())
            m_connection.Execute(QStringLiteral("rollback"));
    }

    // What is wrong with the database held, in Chinese after its name; empty when it is a sound
    // inspection database.
    QString Damage() {
        QString reason;
        if (!m_connection.IsOpen())
            return QStringLiteral("%1 不是数据库文件或已损坏").arg(Name(m_path)) +
                   text::SystemWordsLine(m_connection.LastError());
        return IsSoundInspectionDatabase(m_connection, &reason) ? QString() : Name(m_path) + u' ' + reason;
    }

private:
    QString m_path;
    db::Connection m_connection;
};

// The copy, named as what it was copied from ("所选的文件 a.dq"), must be an inspection database in
// every page. SQLite's words name the source, not the private copy.
bool CheckInspectionCopy(const QString& copyPath, const QString& sourcePath, const QString& what, QString* error) {
    db::Connection connection;
    QString reason;
    if (!connection.OpenReadOnly(copyPath, &reason))
        return Fail(error, what + QStringLiteral(" 不是数据库文件或已损坏") +
                               text::SystemWordsLine(reason.replace(copyPath, Name(sourcePath))));
    if (!IsSoundInspectionDatabase(connection, &reason))
        return Fail(error, what + QStringLiteral(" ") + reason);
    return true;
}

// The byte copy must hold the source's bytes, read back after the sync.
bool SameBytes(const QString& sourcePath, const QString& copyPath, QString* error) {
    QFile source(sourcePath);
    QFile copy(copyPath);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("无法读回备份来核对") +
                               text::SystemWordsLine(source.isOpen() ? copy.errorString() : source.errorString()));
    while (!source.atEnd() || !copy.atEnd()) {
        const QByteArray expected = source.read(1 << 20);
        const QByteArray found = copy.read(1 << 20);
        if (expected != found || (expected.isEmpty() && (!source.atEnd() || !copy.atEnd())))
            return Fail(error, QStringLiteral("备份与 %1 核对不一致，备份未保存").arg(Name(sourcePath)));
    }
    return true;
}

// Every committed change of a database in write-ahead-log mode, its -wal file included, copied page by
// page by SQLite into the empty file copyPath. The source is only read.
bool CopyCommittedContent(const QString& sourcePath, const QString& copyPath, QString* error) {
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(QFile::encodeName(copyPath).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(source, 1000);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        } else {
            rc = sqlite3_extended_errcode(copy);
        }
    }
    // The result code's own words: a step's failure may lie with either connection.
    const QString words = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(copy);
    sqlite3_close_v2(source);
    if (rc == SQLITE_DONE)
        return true;
    const QString name = Name(sourcePath);
    // A database in this mode is read through its -shm file, which SQLite makes beside it when it is missing.
    if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY)
        return Fail(error, QStringLiteral("所选的文件 %1 处于预写日志（WAL）方式，读取它需要在它旁边建立 %2，"
                                          "而那个文件夹不能写入。请把 %1 和 %3 复制到可以写入的文件夹后再载入")
                                   .arg(name, name + QStringLiteral("-shm"), name + QStringLiteral("-wal")) +
                               text::SystemWordsLine(words));
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return Fail(error, QStringLiteral("所选的文件 %1 正被其他程序使用，请关闭该程序或稍后再试").arg(name) +
                               text::SystemWordsLine(words));
    return Fail(error, QStringLiteral("所选的文件 %1 及其 %2 无法完整读取").arg(name, name + QStringLiteral("-wal")) +
                           text::SystemWordsLine(words));
}

// A copy whose header says write-ahead-log mode turned to the program's own journal mode, so that the
// file alone is the whole database (SQLite removes the files it made beside it on the way).
bool ToRollbackJournal(const QString& copyPath, QString* error) {
    if (!HasWalHeader(copyPath))
        return true;
    {
        db::Connection connection;
        QString words;
        if (!connection.Open(copyPath, QString(), &words) ||
            !connection.Execute(QStringLiteral("PRAGMA journal_mode=DELETE"), {}, &words))
            return Fail(error,
                        QStringLiteral("无法把复制出的数据库转成本程序的日志方式") + text::SystemWordsLine(words));
    }
    return !HasWalHeader(copyPath) || Fail(error, QStringLiteral("无法把复制出的数据库转成本程序的日志方式"));
}

// The reports' index in a copy made before it. It only speeds the reports up: a copy that cannot take
// it is kept as it is.
bool AddAreaSumsIndex(const QString& copyPath) {
    db::Connection connection;
    if (connection.Open(copyPath, QString()))
        EnsureAreaSumsIndex(connection);
    return true;
}

// Puts the file made by make (a copy of the source, checked as an inspection database) in place of the
// database. Journal files beside the old database are stale once the guard holds it: left there, SQLite
// would play them into the new file.
bool ReplaceDatabase(const QString& databasePath, const std::function<bool(const files::PrepareCopy&)>& make,
                     const files::PrepareCopy& prepare, QString* error) {
    WriteGuard guard;
    if (!guard.Take(databasePath, error))
        return false;
    return make([&](const QString& copyPath, QString* reason) {
        if (!prepare(copyPath, reason))
            return false;
        for (const QString& companion : files::SqliteCompanionSuffixes()) {
            const QString stale = databasePath + companion;
            if (QFileInfo::exists(stale) && !QFile::remove(stale))
                return Fail(reason, QStringLiteral("无法删除旧的日志文件 %1").arg(Name(stale)));
        }
        return true;
    });
}

} // namespace

bool IsInspectionDatabase(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile())
        return Fail(error, QStringLiteral("找不到文件 %1").arg(Name(path)));
    db::Connection connection;
    QString reason;
    if (!connection.OpenReadOnly(path, &reason))
        return Fail(error, QStringLiteral("%1 不是数据库文件或已损坏").arg(Name(path)) + text::SystemWordsLine(reason));
    if (!IsSoundInspectionDatabase(connection, &reason))
        return Fail(error, Name(path) + QStringLiteral(" ") + reason);
    return true;
}

bool IsUsableDatabase(const QString& databasePath, QString* error, bool* locked) {
    if (locked)
        *locked = false;
    if (!QFileInfo(databasePath).isFile())
        return Fail(error, QStringLiteral("找不到数据库文件 %1").arg(Name(databasePath)));
    db::Connection connection;
    QString reason;
    if (!connection.Open(databasePath, QString(), &reason)) {
        if (locked)
            *locked = connection.LastErrorIsBusy();
        const QString cause = connection.LastErrorIsBusy() ? BusyText(databasePath)
                              : connection.LastErrorKind() == db::ErrorKind::Damaged
                                  ? QStringLiteral("%1 不是数据库文件或已损坏").arg(Name(databasePath))
                                  : QStringLiteral("无法打开数据库 %1").arg(Name(databasePath));
        return Fail(error, cause + text::SystemWordsLine(reason));
    }
    db::ErrorKind kind = db::ErrorKind::None;
    if (!IsSoundInspectionDatabase(connection, &reason, &kind)) {
        if (locked)
            *locked = kind == db::ErrorKind::Busy;
        return Fail(error, Name(databasePath) + QStringLiteral(" ") + reason);
    }
    return true;
}

bool SaveDatabaseBackup(const QString& databasePath, const QString& backupPath, QString* error, QString* sourceDamage) {
    if (sourceDamage)
        sourceDamage->clear();
    if (backupPath.isEmpty())
        return Fail(error, QStringLiteral("没有选择备份文件名"));
    const QString refused = RefusedBackupTarget(QFileInfo(databasePath).absolutePath(), backupPath);
    if (!refused.isEmpty())
        return Fail(error, refused);
    if (!QFileInfo(databasePath).isFile())
        return Fail(error, QStringLiteral("找不到数据库文件 %1，没有可备份的数据").arg(Name(databasePath)));
    WriteGuard guard;
    if (!guard.Take(databasePath, error))
        return false;
    // The backup keeps the database whatever its state; a damaged one is told, not refused, so that the
    // user keeps its bytes before anything replaces it.
    const auto verify = [&](const QString& copyPath, QString* reason) {
        return SameBytes(databasePath, copyPath, reason);
    };
    if (!files::CopyFileAtomically(databasePath, backupPath, error, verify))
        return false;
    if (sourceDamage)
        *sourceDamage = guard.Damage();
    return true;
}

bool CopyTemplateOverDatabase(const QString& templatePath, const QString& databasePath, QString* error,
                              const std::function<bool(const QString& copyPath, QString* error)>& fill) {
    if (!QFileInfo(templatePath).isFile())
        return Fail(error, QStringLiteral("找不到空白数据库 %1").arg(Name(templatePath)));
    const QString what = QStringLiteral("空白数据库 %1").arg(Name(templatePath));
    const auto prepare = [&](const QString& copyPath, QString* reason) {
        return ToRollbackJournal(copyPath, reason) && CheckInspectionCopy(copyPath, templatePath, what, reason) &&
               (!fill || fill(copyPath, reason));
    };
    const auto copy = [&](const files::PrepareCopy& ready) {
        return files::CopyFileAtomically(templatePath, databasePath, error, ready);
    };
    return ReplaceDatabase(databasePath, copy, prepare, error);
}

bool LoadDatabase(const QString& chosenPath, const QString& databasePath, QString* error) {
    if (chosenPath.isEmpty())
        return Fail(error, QStringLiteral("没有选择要载入的文件"));
    if (!QFileInfo(chosenPath).isFile())
        return Fail(error, QStringLiteral("找不到文件 %1").arg(Name(chosenPath)));
    if (SameFile(chosenPath, databasePath))
        return true;
    const QString what = QStringLiteral("所选的文件 %1").arg(Name(chosenPath));
    const auto prepare = [&](const QString& copyPath, QString* reason) {
        return ToRollbackJournal(copyPath, reason) && CheckInspectionCopy(copyPath, chosenPath, what, reason) &&
               AddAreaSumsIndex(copyPath);
    };
    // The file's bytes alone lack what a database in write-ahead-log mode still keeps in its -wal file.
    const bool throughSqlite = HasWalContent(chosenPath);
    const auto copy = [&](const files::PrepareCopy& ready) {
        if (!throughSqlite)
            return files::CopyFileAtomically(chosenPath, databasePath, error, ready);
        return files::MakeFileAtomically(databasePath, error, [&](const QString& copyPath, QString* reason) {
            return CopyCommittedContent(chosenPath, copyPath, reason) && ready(copyPath, reason);
        });
    };
    return ReplaceDatabase(databasePath, copy, prepare, error);
}

} // namespace store
