#pragma once

#include "platform/db/connection.h"
#include "support/work_folder.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>
#include <sqlite3.h>

// Damaged and locked inspection databases, as a failing disk, a crash or another program leaves them:
// a page of table 卫生 overwritten, the table's first page overwritten, the file cut short, a file that is
// no database, a database without table 卫生, a sys.mdb that cannot be opened (a folder of that name),
// another program holding it locked, and a WAL database that another program holds open.
namespace database_faults {

// The small term: six classes 一班 … 六班, each with a record for every one of 42 days from Wednesday
// 30 August 2017, so that week one starts on Monday 4 September 2017. Every score of class n is n.
inline const QDate FirstDay(2017, 8, 30);
inline const QDate WeekOneMonday(2017, 9, 4);
inline const QStringList Classes = {"一班", "二班", "三班", "四班", "五班", "六班"};

inline bool MakeTerm(const QString& path) {
    if (!CopyTemplateDatabase(path))
        return false;
    db::Connection connection;
    if (!connection.Open(path, QString()) || !connection.Execute(QStringLiteral("BEGIN")))
        return false;
    for (int c = 0; c < Classes.size(); ++c) {
        for (int d = 0; d < 42; ++d) {
            QVariantList values = {FirstDay.addDays(d).toString(Qt::ISODate), Classes[c]};
            for (int score = 0; score < 16; ++score)
                values << double(c + 1);
            if (!connection.Execute(
                    QStringLiteral("INSERT INTO 卫生 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?)"),
                    values))
                return false;
        }
    }
    return connection.Execute(QStringLiteral("COMMIT"));
}

namespace detail {

inline int PageSize(const QByteArray& file) {
    if (file.size() < 100)
        return 0;
    const int size = (quint8(file[16]) << 8) | quint8(file[17]);
    return size == 1 ? 65536 : size;
}

inline quint64 ReadVarint(const QByteArray& bytes, int* at) {
    quint64 value = 0;
    for (int i = 0; i < 9 && *at < bytes.size(); ++i) {
        const quint8 byte = quint8(bytes[(*at)++]);
        if (i == 8)
            return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

} // namespace detail

// Runs one statement on the file through SQLite itself and gives the integer in its first column; 0 when
// it gives none.
inline qint64 FirstInteger(const QString& path, const QString& sql) {
    sqlite3* handle = nullptr;
    qint64 value = 0;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return value;
}

// The leaf page of table 卫生 that holds the record with the rowid, read from the file's own bytes
// (the table is the file's only one beside the schema on page 1); 0 when none does.
inline int PageHoldingRecord(const QString& path, qint64 rowid) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    const int pageSize = detail::PageSize(bytes);
    for (int page = 2; pageSize > 0 && page * qint64(pageSize) <= bytes.size(); ++page) {
        const QByteArray content = bytes.mid((page - 1) * qint64(pageSize), pageSize);
        // 13 marks a leaf page of a table.
        if (quint8(content[0]) != 13)
            continue;
        const int cells = (quint8(content[3]) << 8) | quint8(content[4]);
        for (int cell = 0; cell < cells; ++cell) {
            int at = (quint8(content[8 + 2 * cell]) << 8) | quint8(content[9 + 2 * cell]);
            detail::ReadVarint(content, &at);
            if (qint64(detail::ReadVarint(content, &at)) == rowid)
                return page;
        }
    }
    return 0;
}

// The page that holds the start of table 卫生 (its b-tree's root); 0 when the file cannot tell.
inline int FirstTablePage(const QString& path) {
    return int(FirstInteger(path, QStringLiteral("select rootpage from sqlite_master where name = '卫生'")));
}

// A leaf page in the middle of table 卫生's records (read through SQLite's dbstat table); 0 when the file
// cannot tell.
inline int MiddleLeafPage(const QString& path) {
    return int(FirstInteger(path, QStringLiteral("select pageno from dbstat where name = '卫生' and pagetype = 'leaf' "
                                                 "order by pageno limit 1 offset (select count(*) / 2 from dbstat "
                                                 "where name = '卫生' and pagetype = 'leaf')")));
}

// The last leaf page, in key order, of a table or an index (read through SQLite's dbstat table): for the
// area sums index, the page with the sums of the class whose name sorts last.
inline int LastLeafPage(const QString& path, const QString& tree) {
    return int(FirstInteger(path, QStringLiteral("select pageno from dbstat where name='%1' and pagetype='leaf' "
                                                 "order by path desc limit 1")
                                      .arg(tree)));
}

// Overwrites one page of the file (numbered from 1) with bytes that are no page at all.
inline bool OverwritePage(const QString& path, int page) {
    QFile file(path);
    if (page < 1 || !file.open(QIODevice::ReadWrite))
        return false;
    const int pageSize = detail::PageSize(file.read(100));
    return pageSize > 0 && file.seek(qint64(page - 1) * pageSize) &&
           file.write(QByteArray(pageSize, '\xab')) == pageSize;
}

// The file cut to the first of `parts` equal parts, as a copy that stopped part-way leaves it.
inline bool CutShort(const QString& path, int parts) {
    QFile file(path);
    return file.resize(file.size() / parts);
}

// Another program's connection to the file, closed with the object. It runs its statements on opening;
// in write-ahead-log mode it first turns the file to that mode without automatic checkpoints, so that
// the statements' change stays in the -wal file alone while the object lives.
class OtherProgram {
public:
    enum class Journal { AsItIs, Wal };

    OtherProgram(const QString& path, Journal journal, const QByteArray& statements) {
        const QByteArray run = journal == Journal::Wal
                                   ? "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; " + statements
                                   : statements;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK)
            m_holding = sqlite3_exec(m_handle, run.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                        (journal == Journal::AsItIs || QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    }
    ~OtherProgram() {
        if (sqlite3_get_autocommit(m_handle) == 0)
            sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_handle);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Whether the fault is in place: the statements ran and, in WAL mode, their change is in the -wal file.
    bool IsHolding() const { return m_holding; }

private:
    sqlite3* m_handle = nullptr;
    bool m_holding = false;
};

// Another program that holds the database locked for writing while it lives.
inline std::unique_ptr<OtherProgram> ExclusiveLock(const QString& path) {
    return std::make_unique<OtherProgram>(path, OtherProgram::Journal::AsItIs, "BEGIN EXCLUSIVE");
}

// Another program that keeps the database open in write-ahead-log mode, having added a record for class
// className whose commit lies in the -wal file alone.
inline std::unique_ptr<OtherProgram> WalHolder(const QString& path, const QString& className) {
    return std::make_unique<OtherProgram>(path, OtherProgram::Journal::Wal,
                                          "insert into 卫生 (日期, 班级) values ('2018-03-05', '" + className.toUtf8() +
                                              "')");
}

enum class Fault {
    DamagedPage,
    DamagedFirstTablePage,
    CutShort,
    NoDatabase,
    NoInspectionTable,
    CannotOpen,
    ExclusiveLock,
    WalHeldOpen,
};

// Puts the fault into a copy of the small term at path, for the tests of what reads it. The damaged page
// is the one that holds 六班's record of week one's Monday, which every window that reads that day (and
// the calendar, reading up to it) meets. A fault held by another program lasts as long as the returned
// object; nullptr with ok false when the fault could not be put in.
inline std::unique_ptr<OtherProgram> PutFault(Fault fault, const QString& path, bool* ok) {
    *ok = true;
    switch (fault) {
    case Fault::DamagedPage: {
        const qint64 rowid =
            FirstInteger(path, QStringLiteral("select rowid from 卫生 where 班级='六班' and 日期='2017-09-04'"));
        *ok = OverwritePage(path, PageHoldingRecord(path, rowid));
        return nullptr;
    }
    case Fault::DamagedFirstTablePage:
        *ok = OverwritePage(path, FirstTablePage(path));
        return nullptr;
    case Fault::CutShort:
        // As a copy that stopped after its first pages: the schema and the first pages of each tree stay.
        *ok = CutShort(path, 8);
        return nullptr;
    case Fault::NoDatabase: {
        QFile file(path);
        *ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(QByteArray("班级,日期\n一班,2017-09-04\n").repeated(200)) > 0;
        return nullptr;
    }
    case Fault::NoInspectionTable: {
        db::Connection connection;
        *ok = connection.Open(path, QString()) && connection.Execute(QStringLiteral("ALTER TABLE 卫生 RENAME TO 记录"));
        return nullptr;
    }
    case Fault::CannotOpen:
        *ok = QFile::remove(path) && QDir().mkdir(path);
        return nullptr;
    case Fault::ExclusiveLock: {
        auto other = ExclusiveLock(path);
        *ok = other->IsHolding();
        return other;
    }
    case Fault::WalHeldOpen: {
        // Another tool turns the file to WAL and keeps it open, with its last change still in the WAL file.
        auto other = std::make_unique<OtherProgram>(path, OtherProgram::Journal::Wal,
                                                    "UPDATE 卫生 SET 卫生区=7 WHERE 班级='一班' AND 日期='2017-09-04'");
        *ok = other->IsHolding();
        return other;
    }
    }
    *ok = false;
    return nullptr;
}

} // namespace database_faults
