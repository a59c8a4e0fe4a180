/*
 * Runs the term build against real database files and checks what ends up in the table 卫生. Each
 * fixture test starts from a fresh copy of the blank template in its own temporary folder, calls
 * the store functions with that path and reads the records back over a connection of its own. The
 * plain tests touch no file and pin the rules for week counts, class lists and refused input.
 * Several fixture tests then take store::TermRecords as the expected value, so the stored records
 * are held against the computed ones.
 */
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "store/term_build.h"
#include "support/work_folder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty bytes; there is no separate error.
QByteArray WorkFolderBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TermBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test starts without its
        // database.
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("sys.mdb"));
        ASSERT_TRUE(CopyTemplateDatabase(m_path));
    }

    // Every record in storage order, with the scores all NULL as a new record has them.
    QVector<store::TermRecord> StoredRecords() {
        // EXPECT_ and not ASSERT_ in this method: ASSERT_ returns without a value and compiles
        // only in functions that return void. The connection is declared before the record set
        // that points to it, so it is destroyed after it.
        db::Connection connection;
        EXPECT_TRUE(connection.Open(m_path, QString()));
        db::RecordSet set(&connection);
        // No order by: the tests compare by position, so the order in which the build appended is
        // part of what they check.
        EXPECT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
        QVector<store::TermRecord> records;
        for (; !set.IsEof(); set.Next()) {
            records.append({set.ReadText(QStringLiteral("班级")), set.ReadDate(QStringLiteral("日期"))});
            EXPECT_TRUE(set.IsNull(QStringLiteral("卫生区")));
        }
        return records;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(TermBuildTest, ThreeClassesTwentyWeeksGive423RecordsClassByClass) {
    // The empty fourth text ends the list, so 初一(4)班 gets no records. Twenty weeks are 20 * 7 + 1
    // = 141 days, and 3 * 141 = 423.
    const QStringList classes = {"初一(1)班", "初一(2)班", "初一(3)班", "", "初一(4)班"};
    QString error;
    ASSERT_TRUE(store::BuildTermRecords(m_path, classes, QDate(2017, 9, 4), QStringLiteral("20"), &error))
        << error.toStdString();

    const QVector<store::TermRecord> records = StoredRecords();
    // Fatal, because the loops below index up to record 422.
    ASSERT_EQ(records.size(), 423);
    for (int c = 0; c < 3; ++c) {
        for (int d = 0; d < 141; ++d)
            ASSERT_EQ(records[c * 141 + d], (store::TermRecord{classes[c], QDate(2017, 9, 4).addDays(d)}));
    }
    // Day 141 is the start date plus 140 days, the Monday after twenty full weeks.
    EXPECT_EQ(records[140].date, QDate(2018, 1, 22));
    EXPECT_EQ(records, store::TermRecords(classes, QDate(2017, 9, 4), 20));
}

TEST_F(TermBuildTest, BuildIsOneCommit) {
    // The file change counter (header bytes 24..27) goes up by one for every commit.
    const auto changeCounter = [this] {
        // Reads the file directly, with no database connection, so taking the count cannot change
        // it. The first 28 bytes are just enough to hold the counter.
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(28);
        return qFromBigEndian<quint32>(header.constData() + 24);
    };
    // Taken after SetUp has copied the template, so only the build lies between the two readings.
    // A commit per record or per class would raise the counter by more than one.
    const quint32 before = changeCounter();
    ASSERT_TRUE(store::BuildTermRecords(m_path, {"甲", "乙", "丙"}, QDate(2017, 9, 4), QStringLiteral("20")));
    EXPECT_EQ(changeCounter(), before + 1);
}

// The expected days follow the whole part of weeks * 7, plus 1: "2.5" gives 17.5, so 17 + 1 = 18,
// and ".5" gives 3 + 1 = 4. Zero, negative and non-numeric cells still give one day, and "20周"
// counts by its leading number.
TEST(TermRecords, WeekCountGivesDaysPerClass) {
    const struct {
        const char* cell;
        int days;
    } cases[] = {
        {"", 1},  {"0", 1},      {"-3", 1},     {"0.1", 1}, {"abc", 1}, {"2.5", 18}, {"20", 141},
        {"1", 8}, {" 20 ", 141}, {"20周", 141}, {"+2", 15}, {".5", 4},  {"1e1", 71},
    };
    for (const auto& c : cases) {
        const double weeks = store::WeekCountFromText(QString::fromUtf8(c.cell));
        EXPECT_EQ(store::TermDayCount(weeks), c.days) << c.cell;
        const QVector<store::TermRecord> records = store::TermRecords({"甲", "乙"}, QDate(2017, 9, 6), weeks);
        // Fatal, because first() and last() need a vector that is not empty.
        ASSERT_EQ(records.size(), 2 * c.days) << c.cell;
        // The first day is the start date whatever its weekday.
        EXPECT_EQ(records.first(), (store::TermRecord{"甲", QDate(2017, 9, 6)}));
        EXPECT_EQ(records.last(), (store::TermRecord{"乙", QDate(2017, 9, 6).addDays(c.days - 1)}));
    }
}

// Only a cell without any character ends the list: a single space is a class name like any other,
// and a repeated name is kept twice.
TEST(TermRecords, ClassListEndsAtTheFirstEmptyCell) {
    const struct {
        QStringList column;
        QStringList classes;
    } cases[] = {
        {{}, {}},
        {{"", "甲"}, {}},
        {{"甲", "乙", "", "丙"}, {"甲", "乙"}},
        {{"甲", " ", "乙"}, {"甲", " ", "乙"}},
        {{"甲", "甲"}, {"甲", "甲"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::ClassListFromColumn(c.column), c.classes) << c.column.join('|').toStdString();
}

TEST_F(TermBuildTest, EmptyClassListAppendsNothing) {
    // The first cell is empty, so 甲 after it is not reached, and building nothing counts as
    // success.
    EXPECT_TRUE(store::BuildTermRecords(m_path, {"", "甲"}, QDate(2017, 9, 4), QStringLiteral("20")));
    // With no class the start date is never used.
    EXPECT_TRUE(store::BuildTermRecords(m_path, {}, QDate(), QString()));
    EXPECT_TRUE(StoredRecords().isEmpty());
}

TEST_F(TermBuildTest, SecondBuildAppendsAfterTheFirst) {
    ASSERT_TRUE(store::BuildTermRecords(m_path, {"甲", "乙"}, QDate(2017, 9, 4), QStringLiteral("1")));
    ASSERT_TRUE(store::BuildTermRecords(m_path, {"甲", "乙"}, QDate(2017, 9, 4), QStringLiteral("1")));
    // One week gives 8 days, so each build adds 2 * 8 = 16 records and the table ends with 32;
    // equal records are neither merged nor replaced.
    const QVector<store::TermRecord> once = store::TermRecords({"甲", "乙"}, QDate(2017, 9, 4), 1);
    EXPECT_EQ(StoredRecords(), once + once);
}

TEST_F(TermBuildTest, ClassNamesAreStoredExactly) {
    // Names that read as numbers stay texts too: "007" is not 7.
    const QStringList names = {"初一'1\"班", "  ", " 初二 (2) 班 ", QString(100, QChar(u'班')), "a;--", "007", "1.50"};
    // Zero weeks still give one day, so each of the seven names is stored once. Quotes, outer
    // spaces, a name of spaces only and one of 100 characters must all come back unchanged.
    ASSERT_TRUE(store::BuildTermRecords(m_path, names, QDate(2017, 9, 4), QStringLiteral("0")));
    EXPECT_EQ(StoredRecords(), store::TermRecords(names, QDate(2017, 9, 4), 0));
}

TEST_F(TermBuildTest, RefusedBuildAppendsNothing) {
    QString error;
    EXPECT_FALSE(store::BuildTermRecords(m_path, {"甲"}, QDate(), QStringLiteral("20"), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // The text is a valid number, so it is the size of the term that is refused, not the form of
    // the cell.
    EXPECT_FALSE(store::BuildTermRecords(m_path, {"甲"}, QDate(2017, 9, 4), QStringLiteral("1e9"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(StoredRecords().isEmpty());

    const QString missing = m_dir.filePath(QStringLiteral("missing.mdb"));
    error.clear();
    EXPECT_FALSE(store::BuildTermRecords(missing, {"甲"}, QDate(2017, 9, 4), QStringLiteral("1"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed build must not leave a new file behind at the missing path.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(TermInputs, RefusedOnlyWhenRecordsWouldBeBuilt) {
    const QStringList classes = {"甲"};
    EXPECT_EQ(store::TermInputError(classes, QDate(2017, 9, 4), QStringLiteral("20")), QString());
    // Zero weeks end on the start date itself, so even the last day of 9999 is accepted; with one
    // week the term would run 7 days past it.
    EXPECT_EQ(store::TermInputError(classes, QDate(9999, 12, 31), QStringLiteral("0")), QString());
    // Start date, week cell and a piece of text that the message must contain.
    const std::tuple<QDate, const char*, const char*> refused[] = {
        {QDate(), "20", "起始日期"},
        {QDate(2017, 9, 4), "100000", "周数过大"},
        {QDate(9999, 12, 31), "1", "9999年12月31日"},
        {QDate(9999, 12, 1), "20", "9999年12月31日"},
    };
    for (const auto& [start, weeks, told] : refused) {
        EXPECT_TRUE(store::TermInputError(classes, start, QString::fromUtf8(weeks)).contains(QString::fromUtf8(told)))
            << weeks;
        // Without a class nothing is built, so nothing is refused.
        EXPECT_EQ(store::TermInputError({"", "乙"}, start, QString::fromUtf8(weeks)), QString());
    }
}

TEST_F(TermBuildTest, MessagesNameTheCauseInChinese) {
    QString error;
    EXPECT_FALSE(store::BuildTermRecords(m_dir.filePath(QStringLiteral("missing.mdb")), {"甲"}, QDate(2017, 9, 4),
                                         QStringLiteral("1"), &error));
    EXPECT_EQ(error, QStringLiteral("找不到数据库文件 missing.mdb"));

    // A 卫生 whose trigger would empty it takes no records.
    db::Connection connection;
    ASSERT_TRUE(connection.Open(m_path, QString()));
    ASSERT_TRUE(
        connection.Execute(QStringLiteral("create trigger wipe after insert on 卫生 begin delete from 卫生; end")));
    // Closed before the build, so the test holds no connection to the file while the build works
    // on it.
    connection.Close();
    EXPECT_FALSE(store::BuildTermRecords(m_path, {"甲"}, QDate(2017, 9, 4), QStringLiteral("1"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("sys.mdb 不是卫生检查数据库"))) << error.toStdString();

    // The trigger is still in the database, yet the message must speak of the dates: 7 days after
    // 30 December 9999 lies out of range.
    EXPECT_FALSE(store::BuildTermRecords(m_path, {"甲"}, QDate(9999, 12, 30), QStringLiteral("1"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("超出了可用的日期范围"))) << error.toStdString();
}

TEST_F(TermBuildTest, RebuildOnTheTemplateIsAllOrNothing) {
    const QString templatePath = m_dir.filePath(QStringLiteral("sys.dat"));
    ASSERT_TRUE(CopyTemplateDatabase(templatePath));
    ASSERT_TRUE(store::BuildTermRecords(m_path, {"旧"}, QDate(2016, 9, 5), QStringLiteral("1")));
    // Kept for the end of the test, where the same one-week build of 旧 is made again and must
    // survive two refused rebuilds.
    const QVector<store::TermRecord> old = StoredRecords();

    QString error;
    ASSERT_TRUE(
        store::BuildTermOnTemplate(templatePath, m_path, {"甲", "乙"}, QDate(2017, 9, 4), QStringLiteral("20"), &error))
        << error.toStdString();
    // The record of 旧 must be gone: this build replaces the contents, where BuildTermRecords
    // appends to them.
    EXPECT_EQ(StoredRecords(), store::TermRecords({"甲", "乙"}, QDate(2017, 9, 4), 20));

    // An empty class list empties the table, whatever the start date holds.
    ASSERT_TRUE(store::BuildTermOnTemplate(templatePath, m_path, {""}, QDate(), QString(), &error));
    EXPECT_TRUE(StoredRecords().isEmpty());

    ASSERT_TRUE(store::BuildTermRecords(m_path, {"旧"}, QDate(2016, 9, 5), QStringLiteral("1")));
    // Taken after the build above and before the refused calls, so the comparison below shows that
    // neither of them changed a single byte of the database.
    const QByteArray before = WorkFolderBytes(m_path);
    EXPECT_FALSE(
        store::BuildTermOnTemplate(templatePath, m_path, {"甲"}, QDate(9999, 12, 31), QStringLiteral("1"), &error));
    EXPECT_FALSE(store::BuildTermOnTemplate(m_dir.filePath(QStringLiteral("missing.dat")), m_path, {"甲"},
                                            QDate(2017, 9, 4), QStringLiteral("1"), &error));
    EXPECT_EQ(error, QStringLiteral("找不到空白数据库 missing.dat"));
    EXPECT_EQ(WorkFolderBytes(m_path), before);
    EXPECT_EQ(StoredRecords(), old);
}

} // namespace
