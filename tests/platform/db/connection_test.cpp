/*
 * Checks how a connection opens, reads, changes and closes an SQLite file, each test working on
 * its own copy of the template database. Some tests first put the file into a special state
 * through the plain sqlite3 interface, such as WAL mode or a journal left by a process that ended
 * early, and then open it through the connection. Record sets bound to the connection serve to
 * read the outcome, and several tests open the file again to see what was really stored.
 */
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "support/database_faults.h"
#include "support/work_folder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A new fixture object is made for each test, so changes to the database in one test are not seen
// by the next.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("sys.mdb"));
        ASSERT_TRUE(CopyTemplateDatabase(m_path));
    }

    QString JournalMode(db::Connection& connection) {
        db::RecordSet records(&connection);
        records.Open(QStringLiteral("pragma journal_mode"));
        return records.ReadTextAt(0);
    }

    // Removes the directory with everything in it when the fixture is destroyed, including
    // journals beside the database.
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(ConnectionTest, MissingFileIsNeitherOpenedNorCreated) {
    const QString missing = m_dir.filePath(QStringLiteral("missing.mdb"));
    db::Connection connection;
    QString error;
    EXPECT_FALSE(connection.Open(missing, QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(connection.IsOpen());
    // SQLite creates a missing file by default, so an open that fails must also leave none behind.
    EXPECT_FALSE(QFile::exists(missing));

    // A record set on a connection that is not open behaves as an empty one: no records, at the
    // end, empty texts and no appending.
    db::RecordSet records(&connection);
    EXPECT_FALSE(records.Open(QStringLiteral("select * from 卫生")));
    EXPECT_EQ(records.RecordCount(), 0);
    EXPECT_TRUE(records.IsEof());
    EXPECT_EQ(records.ReadText(QStringLiteral("班级")), QString());
    EXPECT_FALSE(records.Append());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ConnectionTest, FileThatIsNoDatabaseFailsToOpen) {
    const QString path = m_dir.filePath(QStringLiteral("notes.dq"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // SQLite does not look at the content when it opens a handle, only at the first access. Open
    // therefore has to read from the file to notice that it is no database.
    file.write(QByteArray(4096, 'x'));
    file.close();

    db::Connection connection;
    EXPECT_FALSE(connection.Open(path, QString()));
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_FALSE(connection.LastError().isEmpty());
    EXPECT_FALSE(connection.OpenReadOnly(path));
}

TEST_F(ConnectionTest, OpenUsesRollbackJournalEvenForWalFile) {
    // WAL mode is recorded in the file itself, so it is still in force when the connection opens
    // the file later.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(raw);

    db::Connection connection;
    ASSERT_TRUE(connection.Open(m_path, QString()));
    EXPECT_EQ(JournalMode(connection), QStringLiteral("delete"));
    connection.Close();
    EXPECT_FALSE(QFile::exists(m_path + QStringLiteral("-wal")));
}

TEST_F(ConnectionTest, ReadingChangesNeitherTheJournalModeNorTheFile) {
    ASSERT_TRUE(database_faults::MakeTerm(m_path));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Taken after the raw handle is closed, so that the mode change is already part of the bytes
    // compared at the end.
    const QByteArray before = file.readAll();
    file.close();

    db::Connection connection;
    ASSERT_TRUE(connection.OpenForReading(m_path));
    // Opening for reading leaves the mode alone, whereas Open switches the same kind of file to a
    // rollback journal.
    EXPECT_EQ(JournalMode(connection), QStringLiteral("wal"));
    db::RecordSet records(&connection);
    ASSERT_TRUE(records.Open(QStringLiteral("select * from 卫生")));
    EXPECT_EQ(records.RecordCount(), 42 * 6);
    EXPECT_FALSE(connection.Execute(QStringLiteral("delete from 卫生")));
    // The refusal has its own error kind, so a caller can tell it from a faulty statement.
    EXPECT_EQ(connection.LastErrorKind(), db::ErrorKind::ReadOnly);
    connection.Close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(ConnectionTest, ReadingRollsBackWhatAWriterThatStoppedLeftInTheJournal) {
    ASSERT_TRUE(database_faults::MakeTerm(m_path));
    // A writer ends half-way through a change of every record, its journal left beside the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* raw = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &raw);
        // The tiny cache forces changed pages into the database file before any commit, so the
        // file really holds half of the change and needs its journal. There is no commit, and the
        // process ends without closing the handle, which would roll back.
        sqlite3_exec(raw, "PRAGMA cache_size=1; BEGIN; UPDATE 卫生 SET 卫生区=99", nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    // The child has to be gone first, because a journal counts as left behind only when its writer
    // no longer holds a lock.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFile::exists(m_path + QStringLiteral("-journal")));

    db::Connection connection;
    ASSERT_TRUE(connection.OpenForReading(m_path));
    db::RecordSet records(&connection);
    ASSERT_TRUE(records.Open(QStringLiteral("select count(*) from 卫生 where 卫生区=99")));
    EXPECT_FALSE(records.Failed());
    // Not one record shows the value 99, so the rollback took place although the file was opened
    // only for reading.
    EXPECT_EQ(records.ReadTextAt(0), QStringLiteral("0"));
}

TEST_F(ConnectionTest, ExecuteBindsParametersAndReportsErrors) {
    db::Connection connection;
    ASSERT_TRUE(connection.Open(m_path, QStringLiteral("ignored")));
    // Quotes, a semicolon and a comment mark would break or extend the statement if the name were
    // pasted into it; as a bound value it comes back unchanged.
    const QString name = QStringLiteral("初一'1\"班; drop table 卫生; --");
    ASSERT_TRUE(connection.Execute(QStringLiteral("insert into 卫生 (班级, 日期) values (?, #2017-9-4#)"), {name}));

    db::RecordSet records(&connection);
    ASSERT_TRUE(records.Open(QStringLiteral("select * from 卫生 where 班级=?"), {name}));
    ASSERT_EQ(records.RecordCount(), 1);
    EXPECT_EQ(records.ReadText(QStringLiteral("班级")), name);
    // The date literal between # signs is stored with two-digit month and day: 2017-9-4 becomes
    // 2017-09-04.
    EXPECT_EQ(records.ReadText(QStringLiteral("日期")), QStringLiteral("2017-09-04"));

    QString error;
    EXPECT_FALSE(connection.Execute(QStringLiteral("insert into 无此表 values (1)"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(connection.LastError(), error);
    // Two statements in one call are refused, and so is a statement with fewer values than
    // placeholders. A query that returns rows is accepted.
    EXPECT_FALSE(connection.Execute(QStringLiteral("delete from 卫生; delete from 卫生")));
    EXPECT_FALSE(connection.Execute(QStringLiteral("delete from 卫生 where 班级=?"), {}));
    EXPECT_TRUE(connection.Execute(QStringLiteral("select count(*) from 卫生")));
}

TEST_F(ConnectionTest, ClosingCommitsStoredRecordsAndEmptiesBoundRecordSets) {
    // Held by pointer so that the connection can be destroyed while the record set still exists.
    auto connection = std::make_unique<db::Connection>();
    ASSERT_TRUE(connection->Open(m_path, QString()));
    db::RecordSet records(connection.get());
    ASSERT_TRUE(records.Open(QStringLiteral("select * from 卫生")));
    ASSERT_TRUE(records.Append());
    records.WriteText(QStringLiteral("班级"), QStringLiteral("stored by the move"));
    // Appending again moves off the first record, and that move stores it. The second record is
    // never left, so closing drops it.
    ASSERT_TRUE(records.Append());
    records.WriteText(QStringLiteral("班级"), QStringLiteral("never stored"));
    connection->Close();

    EXPECT_FALSE(records.IsOpen());
    EXPECT_TRUE(records.IsEof());
    EXPECT_FALSE(records.WriteText(QStringLiteral("班级"), QStringLiteral("x")));
    // A record set that outlives its connection is left unbound, not dangling.
    connection.reset();
    EXPECT_FALSE(records.Open(QStringLiteral("select * from 卫生")));

    db::Connection other;
    ASSERT_TRUE(other.Open(m_path, QString()));
    db::RecordSet check(&other);
    ASSERT_TRUE(check.Open(QStringLiteral("select * from 卫生")));
    ASSERT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.ReadText(QStringLiteral("班级")), QStringLiteral("stored by the move"));
}

// A change of several statements is stored whole or not at all, whether the caller rolls back or
// only closes.
TEST_F(ConnectionTest, FailedStatementKeepsItsTransactionFromBeingCommitted) {
    const QString insert = QStringLiteral("insert into 卫生 (班级) values ('half a change')");
    {
        db::Connection connection;
        ASSERT_TRUE(connection.Open(m_path, QString()));
        ASSERT_TRUE(connection.Execute(QStringLiteral("BEGIN")));
        ASSERT_TRUE(connection.Execute(insert));
        // The failure marks the open transaction, so the close that follows must discard the
        // insert before it as well.
        EXPECT_FALSE(connection.Execute(QStringLiteral("insert into 无此表 values (1)")));
        connection.Close();
    }
    db::Connection connection;
    ASSERT_TRUE(connection.Open(m_path, QString()));
    QString error;
    EXPECT_FALSE(connection.ExecuteInTransaction({insert, QStringLiteral("insert into 无此表 values (1)")}, &error));
    // The message must name the missing table, so the first failure is reported and not lost in
    // the rollback.
    EXPECT_TRUE(error.contains(QStringLiteral("无此表"))) << error.toStdString();
    EXPECT_FALSE(connection.InTransaction());
    // A transaction without a failure is still stored by the close, as record sets rely on.
    ASSERT_TRUE(connection.Execute(QStringLiteral("BEGIN")));
    ASSERT_TRUE(connection.Execute(QStringLiteral("insert into 卫生 (班级) values ('whole')")));
    connection.Close();

    ASSERT_TRUE(connection.Open(m_path, QString()));
    db::RecordSet check(&connection);
    ASSERT_TRUE(check.Open(QStringLiteral("select 班级 from 卫生")));
    // Had either half change survived, there would be two or three records here instead of one.
    ASSERT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.ReadText(QStringLiteral("班级")), QStringLiteral("whole"));
}

} // namespace
