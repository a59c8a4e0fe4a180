/*
 * Checks that backing up, loading, resetting and rebuilding an inspection database either succeed
 * in full or are refused with the existing database left as it was. The fixture lays a blank
 * template (sys.dat) and a filled database (sys.mdb) in a temporary folder. The tests then prepare
 * a second file, a lock or a fault, call the store functions, and compare raw bytes and record
 * counts with those from before. Two parameterised suites run one body over a table of cases, one
 * for changes to the schema and one for operations under disk faults. The count 423 used
 * throughout comes from the term built in SetUp, so a change there moves it everywhere.
 */
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "store/database_files.h"
#include "store/database_schema.h"
#include "store/inspection_record.h"
#include "store/term_build.h"
#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// An empty result stands for an empty file as well as for one that cannot be opened, so where
// absence itself matters the tests ask QFile::exists.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so older content under the same name is gone. ASSERT_TRUE needs a function
// returning void and leaves only this helper: after a failed open the calling test is marked
// failed but still runs on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// GoogleTest makes a fresh fixture for each test, so every test has a folder of its own and may
// damage or replace its files freely.
class DatabaseFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_template = m_dir.filePath(QStringLiteral("sys.dat"));
        m_database = m_dir.filePath(QStringLiteral("sys.mdb"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEMPLATE_DB_PATH), m_template));
        // Order matters here: QFile::copy carries the permissions over to the copy. Making sys.dat
        // writable first makes sys.mdb writable too, which building the term into it needs.
        QFile::setPermissions(m_template, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(QFile::copy(m_template, m_database));
        // The counts asserted below fit 7 × n + 1 records per class, where n is the number given
        // as text. With 20 that is 141 for each class, and 3 × 141 = 423 in all; with 1 it is 8.
        ASSERT_TRUE(store::BuildTermRecords(m_database, {"甲", "乙", "丙"}, QDate(2017, 9, 4), QStringLiteral("20")));
    }

    QString Path(const char* name) { return m_dir.filePath(QString::fromUtf8(name)); }

    // An SQLite file that is no inspection database.
    QString ForeignDatabase(const char* name, const QString& createSql) {
        const QString path = Path(name);
        // Starting from the template gives a valid SQLite file, so a refusal has to come from its
        // tables and not from its format.
        WriteBytes(path, Bytes(m_template));
        db::Connection connection;
        // ASSERT macros cannot be used in a function that returns a value, so failures here are
        // recorded with EXPECT and the path is returned regardless.
        EXPECT_TRUE(connection.Open(path, QString()));
        EXPECT_TRUE(connection.Execute(QStringLiteral("drop table 卫生")));
        EXPECT_TRUE(connection.Execute(createSql));
        return path;
    }

    // A copy of the database changed by SQL, as a hostile or foreign file would be.
    QString ChangedCopy(const char* name, const char* sql) {
        // Works on a copy of the filled database, so sys.mdb keeps its 423 records and can serve
        // as the file that must not change.
        const QString path = Path(name);
        WriteBytes(path, Bytes(m_database));
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
        char* message = nullptr;
        // sqlite3_exec runs all statements of the text in turn, which the cases made of several
        // statements rely on. It stops at the first error and then allocates the message, which
        // must be released with sqlite3_free; without an error the message stays null, and freeing
        // null does nothing.
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(handle);
        return path;
    }

    int RecordCount(const QString& path) {
        db::Connection connection;
        connection.Open(path, QString());
        // Declared after the connection it points to, so it is destroyed first, while that
        // connection still exists.
        db::RecordSet set(&connection);
        set.Open(QStringLiteral("select * from 卫生"));
        return set.RecordCount();
    }

    // Removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_template;
    QString m_database;
};

TEST_F(DatabaseFilesTest, InspectionDatabaseIsRecognised) {
    EXPECT_TRUE(store::IsInspectionDatabase(m_template));
    EXPECT_TRUE(store::IsInspectionDatabase(m_database));
    // The date, the class and 16 scores.
    EXPECT_EQ(store::RecordColumns().size(), 18);

    const QByteArray whole = Bytes(m_database);
    // Half the file still starts with a valid SQLite header, so looking at the header alone would
    // accept it. The text file beside it has no such header at all.
    WriteBytes(Path("cut.dq"), whole.left(whole.size() / 2));
    WriteBytes(Path("text.dq"), QByteArray("日期,班级\n2017-9-4,甲\n"));
    // The first file lacks the table 卫生; the second has it, but with 3 of the 18 columns, so
    // finding the table name is not enough.
    const QString notInspection[] = {
        ForeignDatabase("other.dq", QStringLiteral("create table 成绩 (姓名 TEXT)")),
        ForeignDatabase("short.dq", QStringLiteral("create table 卫生 (日期 DATE TEXT, 班级 TEXT, 地面男 REAL)")),
        Path("cut.dq"),
        Path("text.dq"),
        Path("missing.dq"),
    };
    for (const QString& path : notInspection) {
        // Declared inside the loop so that the text of one refusal cannot satisfy the check for
        // the next.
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
    // The database is emptied first, so the 423 records found after the load can only come from
    // the backup.
    ASSERT_TRUE(store::CopyTemplateOverDatabase(m_template, m_database));
    EXPECT_EQ(RecordCount(m_database), 0);
    // A journal left by a crash belongs to the old file and must not be played into the loaded one.
    WriteBytes(m_database + QStringLiteral("-journal"), QByteArray(512, '\0'));

    QString error;
    ASSERT_TRUE(store::LoadDatabase(backup, m_database, &error)) << error.toStdString();
    // A load yields the same bytes as the backup, not merely the same records.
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
    // These are 15 bytes: SQLite's header string without its closing zero byte, and nothing of the
    // rest of the 100-byte header. The file exists and can be read, so unlike the missing one it
    // has to be refused for its content.
    WriteBytes(Path("broken.dat"), QByteArray("SQLite format 3"));
    EXPECT_FALSE(store::CopyTemplateOverDatabase(Path("broken.dat"), m_database));
    EXPECT_EQ(Bytes(m_database), before);

    ASSERT_TRUE(store::CopyTemplateOverDatabase(m_template, m_database));
    EXPECT_EQ(Bytes(m_database), Bytes(m_template));
}

TEST_F(DatabaseFilesTest, BackupIsAByteCopyRefusedWhileAWriteIsUnderWay) {
    const QString backup = Path("backup.dq");
    // A backup replaces a file already standing under the chosen name; the byte comparison below
    // would show any remainder of it.
    WriteBytes(backup, QByteArray("an older file of that name"));
    ASSERT_TRUE(store::SaveDatabaseBackup(m_database, backup));
    EXPECT_EQ(Bytes(backup), Bytes(m_database));

    db::Connection connection;
    ASSERT_TRUE(connection.Open(m_database, QString()));
    db::RecordSet set(&connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 ")));
    ASSERT_TRUE(set.Append());
    ASSERT_TRUE(set.WriteText(QStringLiteral("班级"), QStringLiteral("丁")));
    // The second Append stores the first new record and starts another, which leaves a write under
    // way. The single Update further down stores the second one, hence 423 + 2 = 425 records in
    // the later backup.
    ASSERT_TRUE(set.Append());
    const QString during = Path("during.dq");
    QString error;
    EXPECT_FALSE(store::SaveDatabaseBackup(m_database, during, &error));
    EXPECT_FALSE(error.isEmpty());
    // A refused backup leaves no empty or partial file under the chosen name.
    EXPECT_FALSE(QFile::exists(during));
    // Replacing the database under a writer is refused the same way.
    EXPECT_FALSE(store::CopyTemplateOverDatabase(m_template, m_database));

    ASSERT_TRUE(set.Update());
    // The record set is closed before the backup is tried again, so that nothing of it still holds
    // the database.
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
    // Takes the exclusive lock at once, without waiting for a first write, so other connections
    // can neither read nor write until the rollback.
    ASSERT_EQ(sqlite3_exec(writer, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray before = Bytes(m_database);
    QString error;
    EXPECT_FALSE(store::SaveDatabaseBackup(m_database, Path("during.dq"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("during.dq")));
    // The template is a valid inspection database, so the lock is the only ground for refusing
    // this load.
    EXPECT_FALSE(store::LoadDatabase(m_template, m_database));
    EXPECT_EQ(Bytes(m_database), before);
    sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
}

struct SchemaCase {
    const char* name;
    // Only the pointer is kept. The texts are literals or the c_str() of the constant strings
    // below, which live as long as the program; a temporary string here would leave it dangling.
    const char* sql;
    // Empty when the file is an inspection database; else what the refusal must name.
    const char* refusal;
};

// GoogleTest finds this overload through the type of its argument, so it has to stay in the same
// namespace as SchemaCase.
void PrintTo(const SchemaCase& c, std::ostream* out) { *out << c.name; }

class SchemaTest : public DatabaseFilesTest, public ::testing::WithParamInterface<SchemaCase> {};

// What a database tool may add without harm is accepted by the load and the rebuild that keeps the
// old records; what can change or hide stored scores is refused, and sys.mdb stays byte for byte.
TEST_P(SchemaTest, LoadAndRebuildAcceptOnlyWhatCannotChangeOrHideScores) {
    const SchemaCase& c = GetParam();
    const QString path = ChangedCopy("changed.dq", c.sql);
    const QByteArray before = Bytes(m_database);
    QString error;
    const bool loaded = store::LoadDatabase(path, m_database, &error);
    // An empty refusal marks a case that must be accepted; that branch ends the test, and
    // everything after it concerns refused files.
    if (QByteArray(c.refusal).isEmpty()) {
        ASSERT_TRUE(loaded) << error.toStdString();
        EXPECT_EQ(RecordCount(m_database), 423);
        EXPECT_TRUE(store::IsUsableDatabase(path, &error)) << error.toStdString();
        EXPECT_TRUE(store::BuildTermRecords(path, {"丁"}, QDate(2018, 3, 5), QStringLiteral("1"), &error))
            << error.toStdString();
        // The rebuild adds to the old records instead of replacing them: one class with a count of
        // 1 brings 8, so 431 in all.
        EXPECT_EQ(RecordCount(path), 423 + 8);
        return;
    }
    EXPECT_FALSE(loaded);
    // Every refusal carries this general sentence, and the next check looks for the particular
    // reason of the case.
    EXPECT_TRUE(error.contains(QStringLiteral("不是卫生检查数据库"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << error.toStdString();
    {
        // Refused for what the file holds, not for a lock or damage that waiting or a backup could mend.
        db::Connection connection;
        ASSERT_TRUE(connection.OpenReadOnly(path));
        db::ErrorKind kind = db::ErrorKind::None;
        EXPECT_FALSE(store::HasInspectionSchema(connection, nullptr, &kind));
        EXPECT_EQ(kind, db::ErrorKind::Schema);
    }
    EXPECT_EQ(Bytes(m_database), before);
    EXPECT_FALSE(store::IsUsableDatabase(path));
    // Taken just before the rebuild, so the comparison after it shows what the rebuild alone did
    // to the file.
    const QByteArray chosen = Bytes(path);
    EXPECT_FALSE(store::BuildTermRecords(path, {"丁"}, QDate(2018, 3, 5), QStringLiteral("1"), &error));
    EXPECT_EQ(Bytes(path), chosen);
}

// Rebuilt copies the records back by position, so these columns must keep the number and order of
// those in the template's table.
const char* const AllColumns =
    "日期 DATE TEXT, 班级 TEXT, 地面男 REAL, 走廊男 REAL, 被子男 REAL, 盆鞋男 REAL, 纪男 REAL, "
    "地面女 REAL, 走廊女 REAL, 被子女 REAL, 盆鞋女 REAL, 纪女 REAL, 地面教 REAL, "
    "走廊教 REAL, 天花板 REAL, 门窗 REAL, 桌凳 REAL, 卫生区 REAL";

// The table replaced by one made with the given CREATE TABLE text, its records kept.
std::string Rebuilt(const std::string& create) {
    // Parks the records in t, makes the new table and moves them back. Dropping the old table also
    // drops its indexes, which are not made again; t goes at the end, so that the new definition
    // is what remains to be judged.
    return "create table t as select * from 卫生; drop table 卫生; " + create +
           "; insert into 卫生 select * from t; drop table t;";
}

// SQLite demands a primary key for a table without rowid. The kept records fit this one only
// because each class has a date once.
const std::string WithoutRowid =
    Rebuilt(std::string("create table 卫生 (") + AllColumns + ", PRIMARY KEY (班级, 日期)) WITHOUT ROWID");
// A CHECK fails on false but not on NULL, so the kept records go in only where 地面男 is NULL or
// negative. A score of 5 written later would be rejected by the table itself.
const std::string Checked = Rebuilt(std::string("create table 卫生 (") + AllColumns + ", CHECK (地面男 < 0))");
// Keeps no records, but names all 18 columns, so the refusal cannot be for a missing one. It needs
// an SQLite built with fts5; without it the statement fails in ChangedCopy.
const std::string Virtual = std::string("drop table 卫生; create virtual table 卫生 using fts5(") +
                            "日期, 班级, 地面男, 走廊男, 被子男, 盆鞋男, 纪男, 地面女, 走廊女, 被子女, 盆鞋女, 纪女, "
                            "地面教, 走廊教, 天花板, 门窗, 桌凳, 卫生区)";
// Only 班级 differs from the usual columns. NOCASE treats ASCII letters of either case as equal, so
// a query for class 1a would also match the records of 1A.
const std::string Collated =
    Rebuilt("create table 卫生 (日期 DATE TEXT, 班级 TEXT COLLATE NOCASE, 地面男 REAL, 走廊男 REAL, 被子男 REAL, "
            "盆鞋男 REAL, 纪男 REAL, 地面女 REAL, 走廊女 REAL, 被子女 REAL, 盆鞋女 REAL, 纪女 REAL, 地面教 REAL, "
            "走廊教 REAL, 天花板 REAL, 门窗 REAL, 桌凳 REAL, 卫生区 REAL)");
// Only 地面男 differs. An insert that leaves this column out would store a score of 10 where the
// plain column stays NULL.
const std::string Defaulted =
    Rebuilt("create table 卫生 (日期 DATE TEXT, 班级 TEXT, 地面男 REAL DEFAULT 10, 走廊男 REAL, 被子男 REAL, "
            "盆鞋男 REAL, 纪男 REAL, 地面女 REAL, 走廊女 REAL, 被子女 REAL, 盆鞋女 REAL, 纪女 REAL, 地面教 REAL, "
            "走廊教 REAL, 天花板 REAL, 门窗 REAL, 桌凳 REAL, 卫生区 REAL)");

// The cases with an empty last field come first and must load. Renaming a column leaves the number
// of columns at 18, so that case shows that names are compared and not just counted. DroppedColumn
// removes two indexes first because SQLite will not drop a column that an index uses. The case
// names become test names, so they must be unique and hold only ASCII letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Schemas, SchemaTest,
    ::testing::Values(
        SchemaCase{"ClassIndex", "create index my_idx on 卫生(班级);", ""},
        SchemaCase{"OtherTable", "create table 其他 (x); insert into 其他 values (1);", ""},
        SchemaCase{"IndexOnOtherTable", "create table 其他 (x); create index 其他_x on 其他 (x);", ""},
        SchemaCase{"DateIndexDropped", "drop index 卫生_日期;", ""},
        SchemaCase{"FurtherColumn", "alter table 卫生 add column 备注 TEXT;", ""},
        SchemaCase{"Statistics", "analyze;", ""},
        SchemaCase{"View",
                   "create table t as select * from 卫生; drop table 卫生; create view 卫生 as select * from t;",
                   "视图"},
        SchemaCase{"Trigger", "create trigger wipe after update on 卫生 begin delete from 卫生; end;", "触发器"},
        SchemaCase{"TriggerOnOtherTable",
                   "create table 其他 (x); create trigger wipe after insert on 其他 begin delete from 卫生; end;",
                   "触发器"},
        SchemaCase{"OtherView", "create view 全部 as select * from 卫生;", "视图"},
        SchemaCase{"NoTable", "drop table 卫生;", "没有表"}, SchemaCase{"VirtualTable", Virtual.c_str(), "虚拟表"},
        SchemaCase{"WithoutRowid", WithoutRowid.c_str(), "WITHOUT ROWID"},
        SchemaCase{"Check", Checked.c_str(), "检查条件"},
        SchemaCase{"UniqueIndex", "create unique index 唯一 on 卫生 (班级, 日期);", "唯一索引"},
        SchemaCase{"RenamedColumn", "alter table 卫生 rename column 门窗 to 窗户;", "缺少列“门窗”"},
        SchemaCase{"DroppedColumn",
                   "drop index 卫生_日期; drop index 卫生_班级_日期_得分; alter table 卫生 drop column 日期;",
                   "缺少列“日期”"},
        SchemaCase{"ClassNamesWithoutCase", Collated.c_str(), "列“班级”"},
        SchemaCase{"ScoreDefault", Defaulted.c_str(), "列“地面男”"}),
    [](const auto& info) { return std::string(info.param.name); });

// TemplateAndBuild starts the term on a blank template that takes the place of the database;
// BuildInPlace adds the term to the records already there.
enum class Operation { Backup, Load, TemplateAndBuild, BuildInPlace };
enum class Fault { FullDisk, ReadOnlyFolder };

struct StoreFaultCase {
    const char* name;
    Operation operation;
    Fault fault;
    // The cause the text must name.
    const char* cause;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const StoreFaultCase& c, std::ostream* out) { *out << c.name; }

class StoreFaultTest : public DatabaseFilesTest, public ::testing::WithParamInterface<StoreFaultCase> {};

// Under a full disk or in a folder that cannot be written, every operation fails with a Chinese text
// and leaves every file it would replace byte for byte as it was.
TEST_P(StoreFaultTest, FailureIsToldAndNoFileChanges) {
    const StoreFaultCase& c = GetParam();
    const QString backup = Path("backup.dq");
    const QString other = Path("other.dq");
    WriteBytes(backup, QByteArray("an older backup"));
    ASSERT_TRUE(QFile::copy(m_template, other));
    // Gives the file to be loaded content different from sys.mdb, so a load that got through would
    // show in the byte comparison.
    ASSERT_TRUE(store::BuildTermRecords(other, {"丁"}, QDate(2018, 3, 5), QStringLiteral("2")));
    const QByteArray database = Bytes(m_database);
    // Listed once all files of the test exist. Hidden entries are included so that a temporary
    // file with a leading dot, left behind by a failed operation, is noticed as well.
    const QStringList entries = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // Hands the outcome back as one value, either the word succeeded or the error text, so both
    // kinds of fault can run the same code and the checks happen after the fault has been lifted.
    auto run = [&]() -> QByteArray {
        QString error;
        bool ok = false;
        switch (c.operation) {
        case Operation::Backup:
            ok = store::SaveDatabaseBackup(m_database, backup, &error);
            break;
        case Operation::Load:
            ok = store::LoadDatabase(other, m_database, &error);
            break;
        case Operation::TemplateAndBuild:
            ok = store::BuildTermOnTemplate(m_template, m_database, {"甲", "乙"}, QDate(2018, 3, 5),
                                            QStringLiteral("20"), &error);
            break;
        case Operation::BuildInPlace:
            ok = store::BuildTermRecords(m_database, {"甲", "乙"}, QDate(2018, 3, 5), QStringLiteral("20"), &error);
            break;
        }
        return ok ? QByteArray("succeeded") : error.toUtf8();
    };
    QByteArray told;
    if (c.fault == Fault::FullDisk) {
        // Room for what is there and a little more, as on a nearly full disk: the blank template fits,
        // the term built into it does not, and no copy of the database fits.
        const qint64 room = c.operation == Operation::BuildInPlace       ? database.size() + 1024
                            : c.operation == Operation::TemplateAndBuild ? Bytes(m_template).size() + 1024
                                                                         : 4096;
        // The limit object lives only to the end of this block, so the checks below run without
        // it.
        FileSizeLimit limit(room);
        told = run();
    } else {
        const auto result = RunWithReadOnlyFolder(m_dir.path(), run);
        // No result means the folder could not be made read-only, for which the test is skipped
        // instead of passing without having tried anything.
        if (!result)
            GTEST_SKIP() << "cannot make a read-only folder here";
        told = *result;
    }

    EXPECT_NE(told, "succeeded");
    const QString text = QString::fromUtf8(told);
    // U+4E00 begins the main block of Chinese characters. The text must open with one: a Latin
    // letter or a Chinese quotation mark such as “ lies below that value and would fail.
    EXPECT_TRUE(!text.isEmpty() && text.front().unicode() >= 0x4e00) << "not told in Chinese: " << told.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << told.toStdString();
    EXPECT_EQ(Bytes(m_database), database);
    EXPECT_EQ(Bytes(backup), "an older backup");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
    EXPECT_EQ(RecordCount(m_database), 423);
}

// The same fault is told in different words depending on the operation. Under the size limit,
// backup and load name the file size, while both rebuilds report a full disk or a write error. In
// the read-only folder only the rebuild in place says that the database or its folder cannot be
// written; the other three speak of missing permission.
INSTANTIATE_TEST_SUITE_P(
    Faults, StoreFaultTest,
    ::testing::Values(
        StoreFaultCase{"BackupOnFullDisk", Operation::Backup, Fault::FullDisk, "文件超过系统允许的大小"},
        StoreFaultCase{"LoadOnFullDisk", Operation::Load, Fault::FullDisk, "文件超过系统允许的大小"},
        StoreFaultCase{"RebuildNoOnFullDisk", Operation::TemplateAndBuild, Fault::FullDisk, "磁盘已满或写入磁盘出错"},
        StoreFaultCase{"RebuildYesOnFullDisk", Operation::BuildInPlace, Fault::FullDisk, "磁盘已满或写入磁盘出错"},
        StoreFaultCase{"BackupInReadOnlyFolder", Operation::Backup, Fault::ReadOnlyFolder, "没有写入或读取的权限"},
        StoreFaultCase{"LoadInReadOnlyFolder", Operation::Load, Fault::ReadOnlyFolder, "没有写入或读取的权限"},
        StoreFaultCase{"RebuildNoInReadOnlyFolder", Operation::TemplateAndBuild, Fault::ReadOnlyFolder,
                       "没有写入或读取的权限"},
        StoreFaultCase{"RebuildYesInReadOnlyFolder", Operation::BuildInPlace, Fault::ReadOnlyFolder,
                       "数据库文件或其所在的文件夹不能写入"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
