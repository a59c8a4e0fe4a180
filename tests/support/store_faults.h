#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

// Damaged and locked inspection databases, as a failing disk, a crash or another program leaves them,
// for the backup, the load and the rebuild.

namespace store_faults {

inline sqlite3* OpenRaw(const QString& path) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    return handle;
}

inline int IntegerOf(sqlite3* handle, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// The page that holds the start of table 卫生 (its b-tree's root), or a leaf page in the middle of its
// records; -1 when the file cannot tell.
inline int TablePage(const QString& path, bool root) {
    sqlite3* handle = OpenRaw(path);
    const int page = IntegerOf(handle, root ? "select rootpage from sqlite_master where name = '卫生'"
                                            : "select pageno from dbstat where name = '卫生' and pagetype = 'leaf' "
                                              "order by pageno limit 1 offset (select count(*) / 2 from dbstat "
                                              "where name = '卫生' and pagetype = 'leaf')");
    sqlite3_close(handle);
    return page;
}

// Overwrites one page of the file (numbered from 1) with bytes that are no b-tree page.
inline bool OverwritePage(const QString& path, int page) {
    QFile file(path);
    if (page < 1 || !file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(18);
    const int stored = quint8(header[16]) << 8 | quint8(header[17]);
    const int pageSize = stored == 1 ? 65536 : stored;
    return file.seek(qint64(page - 1) * pageSize) && file.write(QByteArray(pageSize, '\x5a')) == pageSize;
}

// The file cut to half its length, as a copy that stopped part-way leaves it.
inline bool CutShort(const QString& path) {
    QFile file(path);
    return file.resize(file.size() / 2);
}

// Another program's connection that holds the database locked for writing while it lives.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& path) : m_handle(OpenRaw(path)) {
        m_held = sqlite3_exec(m_handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveLock() {
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_handle);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool Held() const { return m_held; }

private:
    sqlite3* m_handle;
    bool m_held = false;
};

// Another program that keeps the database open in write-ahead-log mode: it has switched the file to
// that mode and added a record for class className whose commit lies in the -wal file alone.
class WalHolder {
public:
    WalHolder(const QString& path, const QString& className) : m_handle(OpenRaw(path)) {
        const QByteArray insert = "insert into 卫生 (日期, 班级) values ('2018-03-05', '" + className.toUtf8() + "')";
        m_held = IntegerOf(m_handle, "PRAGMA journal_mode=WAL") != -1 &&
                 sqlite3_exec(m_handle, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(m_handle, insert.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                 QFile(path + QStringLiteral("-wal")).size() > 0;
    }
    ~WalHolder() { sqlite3_close(m_handle); }
    WalHolder(const WalHolder&) = delete;
    WalHolder& operator=(const WalHolder&) = delete;
    bool Held() const { return m_held; }

private:
    sqlite3* m_handle;
    bool m_held = false;
};

} // namespace store_faults
