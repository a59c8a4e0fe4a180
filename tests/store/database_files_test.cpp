#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "store/database_files.h"
#include "store/inspection_record.h"
#include "store/term_build.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DatabaseFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_template = m_dir.filePath(QStringLiteral("sys.dat"));
        m_database = m_dir.filePath(QStringLiteral("sys.mdb"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEMPLATE_DB_PATH), m_template));
        QFile::setPermissions(m_template, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(QFile::copy(m_template, m_database));
        ASSERT_TRUE(store::BuildTermRecords(m_database, {"甲", "乙", "丙"}, QDate(2017, 9, 4), QStringLiteral("20")));
    }

    QString Path(const char* name) { return m_dir.filePath(QString::fromUtf8(name)); }

    // An SQLite file that is no inspection database.
    QString ForeignDatabase(const char* name, const QString& createSql) {
        const QString path = Path(name);
        WriteBytes(path, Bytes(m_template));
        db::Connection connection;
        EXPECT_TRUE(connection.Open(path, QString()));
        EXPECT_TRUE(connection.Execute(QStringLiteral("drop table 卫生")));
        EXPECT_TRUE(connection.Execute(createSql));
        return path;
    }

    int RecordCount(const QString& path) {
        db::Connection connection;
        connection.Open(path, QString());
        db::RecordSet set(&connection);
        set.Open(QStringLiteral("select * from 卫生"));
        return set.RecordCount();
    }

    QTemporaryDir m_dir;
    QString m_template;
    QString m_database;
};

TEST_F(DatabaseFilesTest, InspectionDatabaseIsRecognised) {
    EXPECT_TRUE(store::IsInspectionDatabase(m_template));
    EXPECT_TRUE(store::IsInspectionDatabase(m_database));
    EXPECT_EQ(store::RecordColumns().size(), 18);

    const QByteArray whole = Bytes(m_database);
    WriteBytes(Path("cut.dq"), whole.left(whole.size() / 2));
    WriteBytes(Path("text.dq"), QByteArray("日期,班级\n2017-9-4,甲\n"));
    const QString notInspection[] = {
        ForeignDatabase("other.dq", QStringLiteral("create table 成绩 (姓名 TEXT)")),
        ForeignDatabase("short.dq", QStringLiteral("create table 卫生 (日期 DATE TEXT, 班级 TEXT, 地面男 REAL)")),
        Path("cut.dq"),
        Path("text.dq"),
        Path("missing.dq"),
    };
    for (const QString& path : notInspection) {
        QString error;
        EXPECT_FALSE(store::IsInspectionDatabase(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(DatabaseFilesTest, LoadRefusesForeignFilesAndKeepsTheDatabase) {
    const QByteArray before = Bytes(m_database);
    const QString chosen[] = {
        ForeignDatabase("other.dq", QStringLiteral("create table 成绩 (姓名 TEXT)")),
        Path("missing.dq"),
        QString(),
    };
    for (const QString& path : chosen) {
        QString error;
        EXPECT_FALSE(store::LoadDatabase(path, m_database, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Bytes(m_database), before);
    }
}

TEST_F(DatabaseFilesTest, LoadReplacesTheDatabaseWithTheChosenBackup) {
    const QString backup = Path("备份.dq");
    ASSERT_TRUE(store::SaveDatabaseBackup(m_database, backup));
    ASSERT_TRUE(store::CopyTemplateOverDatabase(m_template, m_database));
    EXPECT_EQ(RecordCount(m_database), 0);
    // A journal left by a crash belongs to the old file and must not be played into the loaded one.
    WriteBytes(m_database + QStringLiteral("-journal"), QByteArray(512, '\0'));

    QString error;
    ASSERT_TRUE(store::LoadDatabase(backup, m_database, &error)) << error.toStdString();
    EXPECT_EQ(Bytes(m_database), Bytes(backup));
    EXPECT_FALSE(QFile::exists(m_database + QStringLiteral("-journal")));
    EXPECT_EQ(RecordCount(m_database), 423);
    // Loading the database onto itself changes nothing.
    EXPECT_TRUE(store::LoadDatabase(m_database, m_database));
    EXPECT_EQ(RecordCount(m_database), 423);
}

TEST_F(DatabaseFilesTest, TemplateCopyReplacesOrReportsFailure) {
    const QByteArray before = Bytes(m_database);
    QString error;
    EXPECT_FALSE(store::CopyTemplateOverDatabase(Path("missing.dat"), m_database, &error));
    EXPECT_FALSE(error.isEmpty());
    WriteBytes(Path("broken.dat"), QByteArray("SQLite format 3"));
    EXPECT_FALSE(store::CopyTemplateOverDatabase(Path("broken.dat"), m_database));
    EXPECT_EQ(Bytes(m_database), before);

    ASSERT_TRUE(store::CopyTemplateOverDatabase(m_template, m_database));
    EXPECT_EQ(Bytes(m_database), Bytes(m_template));
}

TEST_F(DatabaseFilesTest, BackupIsAByteCopyRefusedWhileAWriteIsUnderWay) {
    const QString backup = Path("backup.dq");
    WriteBytes(backup, QByteArray("an older file of that name"));
    ASSERT_TRUE(store::SaveDatabaseBackup(m_database, backup));
    EXPECT_EQ(Bytes(backup), Bytes(m_database));

    db::Connection connection;
    ASSERT_TRUE(connection.Open(m_database, QString()));
    db::RecordSet set(&connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 ")));
    ASSERT_TRUE(set.Append());
    ASSERT_TRUE(set.WriteText(QStringLiteral("班级"), QStringLiteral("丁")));
    ASSERT_TRUE(set.Append());
    const QString during = Path("during.dq");
    QString error;
    EXPECT_FALSE(store::SaveDatabaseBackup(m_database, during, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(during));
    // Replacing the database under a writer is refused the same way.
    EXPECT_FALSE(store::CopyTemplateOverDatabase(m_template, m_database));

    ASSERT_TRUE(set.Update());
    set.Close();
    ASSERT_TRUE(store::SaveDatabaseBackup(m_database, during));
    EXPECT_EQ(RecordCount(during), 425);

    EXPECT_FALSE(store::SaveDatabaseBackup(Path("missing.mdb"), Path("x.dq")));
    EXPECT_FALSE(store::SaveDatabaseBackup(m_database, QString()));
}

TEST_F(DatabaseFilesTest, RefusedWhileAnotherConnectionIsWritingTheFile) {
    // A connection part-way through writing its pages into the file keeps even readers out.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(m_database.toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray before = Bytes(m_database);
    QString error;
    EXPECT_FALSE(store::SaveDatabaseBackup(m_database, Path("during.dq"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("during.dq")));
    EXPECT_FALSE(store::LoadDatabase(m_template, m_database));
    EXPECT_EQ(Bytes(m_database), before);
    sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
}

} // namespace
