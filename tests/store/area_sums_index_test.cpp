/*
 * Checks that the area sums index takes the place of the plain class and date index, and that a
 * failed exchange leaves the database as it was. Each test starts from a copy of the template,
 * which already has the new index; MakeOlderDatabase turns that copy back into the older form. The
 * exchange is then reached through a term build, a load or a direct call of EnsureAreaSumsIndex,
 * and judged by the index list, the record count or the file's bytes.
 */
#include "platform/db/connection.h"
#include "platform/db/prepared_query.h"
#include "store/area_sums_index.h"
#include "store/database_files.h"
#include "store/term_build.h"
#include "support/inspection_rows.h"
#include "support/work_folder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>

namespace {

// The CREATE statements of the database's indexes, by name, as the file keeps them.
std::map<QString, QString> Indexes(const QString& path) {
    db::Connection connection;
    EXPECT_TRUE(connection.OpenReadOnly(path));
    std::map<QString, QString> indexes;
    // An index that the file lacks gives no row and stays out of the map, so the tests can use
    // count() as a yes or no.
    for (const QString& name : {store::AreaSumsIndexName, store::ClassDateIndexName, QStringLiteral("卫生_日期")}) {
        db::PreparedQuery query(connection,
                                QStringLiteral("select sql from sqlite_master where type='index' and name=?"));
        QVariantList values;
        EXPECT_TRUE(query.FirstRow({name}, &values)) << query.LastError().toStdString();
        // Runs of white space become one space, so that a different line layout of the statement
        // does not count as a difference.
        if (!values.isEmpty())
            indexes[name] = values[0].toString().simplified();
    }
    return indexes;
}

qint64 RecordCount(const QString& path) {
    db::Connection connection;
    EXPECT_TRUE(connection.OpenReadOnly(path));
    db::PreparedQuery query(connection, QStringLiteral("select count(*) from 卫生"));
    QVariantList values;
    EXPECT_TRUE(query.FirstRow({}, &values));
    // value(0) of an empty list is an invalid QVariant and counts as 0, so a failed query ends in
    // a wrong number and not in an access past the end.
    return values.value(0).toLongLong();
}

class AreaSumsIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("sys.mdb"));
        ASSERT_TRUE(CopyTemplateDatabase(m_path));
    }

    // The database as builds before the index made it, with a term of records.
    void MakeOlderDatabase() {
        // Puts the index names back to the older state: the new one goes and 卫生_班级_日期 comes. The
        // connection is closed before the eight rows are inserted through the path.
        db::Connection connection;
        ASSERT_TRUE(connection.Open(m_path, QString()));
        ASSERT_TRUE(connection.Execute(QStringLiteral("DROP INDEX ") + store::AreaSumsIndexName));
        ASSERT_TRUE(connection.Execute(QStringLiteral("CREATE INDEX 卫生_班级_日期 ON 卫生 (班级, 日期)")));
        connection.Close();
        ASSERT_TRUE(InsertInspectionRows(m_path, QStringLiteral("一班"), QDate(2016, 9, 5), 8));
    }

    // The whole file, for tests where even a rewrite with equal content would be wrong.
    QByteArray Bytes() const {
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(AreaSumsIndexTest, TemplateHoldsTheIndexTheReportsQueriesAreWrittenFor) {
    const auto indexes = Indexes(QStringLiteral(TEMPLATE_DB_PATH));
    ASSERT_EQ(indexes.count(store::AreaSumsIndexName), 1u);
    EXPECT_EQ(indexes.at(store::AreaSumsIndexName), store::AreaSumsIndexSql().simplified());
    EXPECT_EQ(indexes.count(store::ClassDateIndexName), 0u);
    EXPECT_EQ(indexes.count(QStringLiteral("卫生_日期")), 1u);
}

TEST_F(AreaSumsIndexTest, OlderDatabaseGetsTheIndexInPlaceOfThePlainOneAtTheTermBuild) {
    MakeOlderDatabase();
    // Shows that the index is absent first, so that finding it later proves that the build made
    // it.
    ASSERT_EQ(Indexes(m_path).count(store::AreaSumsIndexName), 0u);

    ASSERT_TRUE(store::BuildTermRecords(m_path, {QStringLiteral("二班")}, QDate(2017, 2, 20), QStringLiteral("1")));
    const auto indexes = Indexes(m_path);
    EXPECT_EQ(indexes.count(store::AreaSumsIndexName), 1u);
    EXPECT_EQ(indexes.count(store::ClassDateIndexName), 0u);
    // The build keeps the eight older records and adds eight for 二班: 8 + 8 = 16.
    EXPECT_EQ(RecordCount(m_path), 16);
}

TEST_F(AreaSumsIndexTest, OlderDatabaseIsAnInspectionDatabaseAndALoadGivesItTheIndex) {
    MakeOlderDatabase();
    const QString backup = m_dir.filePath(QStringLiteral("older.dq"));
    // The older database becomes the file to load, and a blank template takes its place as the
    // target. The eight records counted later can therefore only come from the load.
    ASSERT_TRUE(QFile::rename(m_path, backup));
    ASSERT_TRUE(CopyTemplateDatabase(m_path));

    QString error;
    EXPECT_TRUE(store::IsInspectionDatabase(backup, &error)) << error.toStdString();
    ASSERT_TRUE(store::LoadDatabase(backup, m_path, &error)) << error.toStdString();
    EXPECT_EQ(RecordCount(m_path), 8);
    const auto indexes = Indexes(m_path);
    EXPECT_EQ(indexes.count(store::AreaSumsIndexName), 1u);
    EXPECT_EQ(indexes.count(store::ClassDateIndexName), 0u);
    // The chosen file itself is only read.
    EXPECT_EQ(Indexes(backup).count(store::ClassDateIndexName), 1u);
}

TEST_F(AreaSumsIndexTest, DatabaseThatHasTheIndexIsLeftByteForByte) {
    ASSERT_TRUE(store::BuildTermRecords(m_path, {QStringLiteral("一班")}, QDate(2016, 9, 5), QStringLiteral("1")));
    // Read after the build, which writes to the file itself. Dropping and creating the same index
    // again would already change SQLite's file header, so equal bytes mean that nothing was
    // written.
    const QByteArray before = Bytes();
    db::Connection connection;
    ASSERT_TRUE(connection.Open(m_path, QString()));
    QString error;
    EXPECT_TRUE(store::EnsureAreaSumsIndex(connection, &error)) << error.toStdString();
    connection.Close();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(AreaSumsIndexTest, FailureLeavesTheOlderDatabaseAsItWas) {
    MakeOlderDatabase();
    // Another connection holds the file for writing: the index cannot be made now.
    db::Connection writer;
    ASSERT_TRUE(writer.Open(m_path, QString()));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without any change to the data. Others
    // can still open and read the file, but a second writer is turned away.
    ASSERT_TRUE(writer.Execute(QStringLiteral("BEGIN IMMEDIATE")));
    db::Connection connection;
    ASSERT_TRUE(connection.Open(m_path, QString()));
    QString error;
    EXPECT_FALSE(store::EnsureAreaSumsIndex(connection, &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed call must not leave its own transaction open on the caller's connection.
    EXPECT_FALSE(connection.InTransaction());
    // Frees the lock before the indexes are read.
    ASSERT_TRUE(writer.Execute(QStringLiteral("ROLLBACK")));
    const auto indexes = Indexes(m_path);
    EXPECT_EQ(indexes.count(store::AreaSumsIndexName), 0u);
    EXPECT_EQ(indexes.count(store::ClassDateIndexName), 1u);
}

TEST_F(AreaSumsIndexTest, IndexThatDoesNotFitAfterTheDropLeavesTheFileAsItWas) {
    MakeOlderDatabase();
    // Enough rows that the new index needs more pages than the dropped one gives back.
    ASSERT_TRUE(InsertInspectionRows(m_path, QStringLiteral("二班"), QDate(2016, 9, 5), 3000));
    const QByteArray before = Bytes();
    db::Connection connection;
    ASSERT_TRUE(connection.Open(m_path, QString()));
    // A full disk: the file may not grow, so the new index fails once the old one is dropped.
    ASSERT_TRUE(connection.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(before.size() / 4096)));
    QString error;
    EXPECT_FALSE(store::EnsureAreaSumsIndex(connection, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(connection.InTransaction());
    connection.Close();
    // The drop had already succeeded when the create failed, so equal bytes show that both steps
    // share one transaction and are rolled back together.
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Indexes(m_path).count(store::ClassDateIndexName), 1u);
    // The file must also still pass as a database that can be loaded.
    EXPECT_TRUE(store::IsInspectionDatabase(m_path, &error)) << error.toStdString();
}

} // namespace
