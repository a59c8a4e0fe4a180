/*
 * Runs db::RecordSet on a database file copied from a template for each test and judges the
 * outcome through a second connection. Open() runs a select and stands on its first record; Next()
 * or Append() stores the record being left inside an open transaction. Update() stores the current
 * edit as well and commits, while Close() commits without it. The second connection sees committed
 * data alone, so it tells pending writes from saved ones. Triggers, locks and a damaged page bring
 * about the failures, which must leave no half-done series behind.
 */
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "support/database_faults.h"
#include "support/work_folder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Class = QStringLiteral("班级");
const QString Date = QStringLiteral("日期");
// AppendRecords() leaves this column unwritten, so it starts as NULL and shows whether a later
// write reached a record.
const QString Score = QStringLiteral("地面男");

// Members are destroyed in reverse order, so the connection goes before the temporary folder is
// removed with the database in it; keep m_dir declared first.
class RecordSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("sys.mdb"));
        ASSERT_TRUE(CopyTemplateDatabase(m_path));
        ASSERT_TRUE(m_connection.Open(m_path, QString()));
    }

    // Appends (class, date) records through a record set, one update at the end.
    void AppendRecords(const QList<QPair<QString, QString>>& records) {
        db::RecordSet set(&m_connection);
        ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 ")));
        for (const auto& [className, date] : records) {
            // Moving to a new record stores the one before it. With three records, the second and
            // third Append() store the first two and Update() stores the last.
            ASSERT_TRUE(set.Append());
            ASSERT_TRUE(set.WriteText(Class, className));
            ASSERT_TRUE(set.WriteText(Date, date));
        }
        ASSERT_TRUE(set.Update());
    }

    // What a second connection sees: the texts of one field, record by record.
    QStringList SeenByOtherConnection(const QString& sql, const QString& field = Class) {
        // This connection shares no transaction with m_connection, so uncommitted writes stay
        // invisible here.
        db::Connection other;
        EXPECT_TRUE(other.Open(m_path, QString()));
        db::RecordSet set(&other);
        EXPECT_TRUE(set.Open(sql));
        QStringList texts;
        for (; !set.IsEof(); set.Next())
            texts << set.ReadText(field);
        return texts;
    }

    QTemporaryDir m_dir;
    QString m_path;
    db::Connection m_connection;
};

TEST_F(RecordSetTest, SelectWithoutOrderReturnsStorageOrderEveryTime) {
    // Stored with dates descending and classes out of name order, so that any index order differs
    // from the order of storage.
    AppendRecords({{"丙", "2017年9月6日"},
                   {"甲", "2017年9月5日"},
                   {"乙", "2017年9月4日"},
                   {"甲", "2017年9月6日"},
                   {"乙", "2017年9月5日"},
                   {"丙", "2017年9月4日"}});
    const QStringList inStorageOrder = {"丙", "甲", "乙", "甲", "乙", "丙"};
    db::RecordSet set(&m_connection);
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 where 日期>=#2017-9-4# and 日期<=#2017-9-6#")));
        QStringList classes;
        for (; !set.IsEof(); set.Next())
            classes << set.ReadText(Class);
        EXPECT_EQ(classes, inStorageOrder);
    }
    ASSERT_TRUE(
        set.Open(QStringLiteral("select * from 卫生 where 班级=? and 日期>=#2017-9-4#"), {QStringLiteral("甲")}));
    EXPECT_EQ(set.RecordCount(), 2);
    EXPECT_EQ(set.ReadDate(Date), QDate(2017, 9, 5));

    // An ORDER BY of the select is kept; ties keep the order of storage.
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生 order  by 日期  ")),
              QStringList({"乙", "丙", "甲", "乙", "丙", "甲"}));
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生 order by 日期 desc")),
              QStringList({"丙", "甲", "甲", "乙", "乙", "丙"}));
}

TEST_F(RecordSetTest, FieldsReadByNameAndPositionWithNullAsEmptyZeroInvalid) {
    AppendRecords({{"初一(1)班", "2017年9月4日"}});
    ASSERT_TRUE(m_connection.Execute(QStringLiteral("update 卫生 set 走廊男=9.0, 被子男=9.5")));
    db::RecordSet set(&m_connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 where 日期=#2017-9-4#")));
    ASSERT_EQ(set.RecordCount(), 1);
    EXPECT_EQ(set.ReadText(Class), QStringLiteral("初一(1)班"));
    EXPECT_EQ(set.ReadTextAt(1), QStringLiteral("初一(1)班"));
    // The date is the table's first column. It was written as 2017年9月4日 and reads as text in the
    // zero-padded ISO form.
    EXPECT_EQ(set.ReadTextAt(0), QStringLiteral("2017-09-04"));
    EXPECT_EQ(set.ReadDate(Date), QDate(2017, 9, 4));
    EXPECT_EQ(set.ReadText(QStringLiteral("走廊男")), QStringLiteral("9"));
    EXPECT_EQ(set.ReadText(QStringLiteral("被子男")), QStringLiteral("9.5"));
    EXPECT_DOUBLE_EQ(set.ReadNumber(QStringLiteral("被子男")), 9.5);

    EXPECT_TRUE(set.IsNull(Score));
    // Qt treats a null and an empty QString as equal, so this check cannot tell NULL from an empty
    // text; IsNull() is what separates them.
    EXPECT_EQ(set.ReadText(Score), QString());
    EXPECT_EQ(set.ReadNumber(Score), 0.0);
    EXPECT_FALSE(set.ReadDate(Score).isValid());
    EXPECT_EQ(set.ReadTextAt(2), QString());
    // Fields and positions that do not exist read like NULL.
    EXPECT_EQ(set.ReadText(QStringLiteral("无此列")), QString());
    EXPECT_EQ(set.ReadTextAt(18), QString());
    EXPECT_EQ(set.ReadTextAt(-1), QString());

    // An aggregate over NULLs is NULL; the hidden rowid never shows as a field.
    ASSERT_TRUE(set.Open(QStringLiteral("select sum(地面男+走廊男), sum(被子男) from 卫生 where 班级=?"),
                         {QStringLiteral("初一(1)班")}));
    // 地面男 is NULL, so NULL + 9 is NULL for the one record, and a sum with nothing to add is NULL
    // too. The other sum has 9.5 to add.
    EXPECT_EQ(set.ReadTextAt(0), QString());
    EXPECT_EQ(set.ReadTextAt(1), QStringLiteral("9.5"));
    ASSERT_TRUE(set.Open(QStringLiteral("select 班级 from 卫生")));
    EXPECT_EQ(set.ReadTextAt(1), QString());
}

TEST_F(RecordSetTest, WriteTextConvertsToTheColumnKind) {
    AppendRecords({{"甲", "2017-9-4"}});
    struct Case {
        QString field;
        QString text;
        bool accepted;
        QString stored;
    };
    // The rows depend on their order, since one record is reused: a refused text must leave the
    // value of the last accepted row. 九 expects 0 because the row before it stored 0. Numbers are
    // trimmed, so " 8 " becomes 8, while class texts keep their spaces; an empty text is refused
    // for a number but accepted for a class.
    const Case cases[] = {
        {Score, "9.5", true, "9.5"},
        {Score, " 8 ", true, "8"},
        {Score, "0", true, "0"},
        {Score, "九", false, "0"},
        {Score, "", false, "0"},
        {Score, "9.5分", false, "0"},
        {Date, "2017年9月4日", true, "2017-09-04"},
        {Date, "2018-1-22", true, "2018-01-22"},
        {Date, "2017年2月30日", false, "2018-01-22"},
        {Date, "下周一", false, "2018-01-22"},
        {Class, " 初一'1\"班 ", true, " 初一'1\"班 "},
        {Class, "", true, ""},
    };
    db::RecordSet set(&m_connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
    for (const Case& c : cases) {
        EXPECT_EQ(set.WriteText(c.field, c.text), c.accepted) << c.text.toStdString();
        // Update() also succeeds after a refused write, when there is nothing to store, and keeps
        // the record current, so the next row writes to it without a new Open().
        ASSERT_TRUE(set.Update());
        EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生"), c.field), QStringList{c.stored})
            << c.text.toStdString();
    }
    EXPECT_FALSE(set.WriteText(QStringLiteral("无此列"), QStringLiteral("1")));
    EXPECT_FALSE(set.LastError().isEmpty());
}

TEST_F(RecordSetTest, AppendsAndWritesAreOneCommitAtUpdate) {
    db::RecordSet set(&m_connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 ")));
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(set.Append());
        ASSERT_TRUE(set.WriteText(Class, QString::number(i)));
        ASSERT_TRUE(set.WriteText(Date, QStringLiteral("2017年9月4日")));
    }
    // By now 49 records were stored by the moves and one is still being edited, but the
    // transaction is open, so the other connection sees none.
    EXPECT_TRUE(SeenByOtherConnection(QStringLiteral("select * from 卫生")).isEmpty());
    ASSERT_TRUE(set.Update());
    EXPECT_FALSE(m_connection.InTransaction());
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生")).size(), 50);

    // Writing existing records back: held over the moves, seen by others only after the update.
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 where 日期=#2017-9-4#")));
    ASSERT_EQ(set.RecordCount(), 50);
    int i = 0;
    // The score written equals the record's position, 0 to 49, so the first and last scores read
    // below show that storing during the walk did not shift the position.
    for (set.First(); !set.IsEof(); set.Next())
        ASSERT_TRUE(set.WriteText(Score, QString::number(i++)));
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生"), Score).count(QString()), 50);
    ASSERT_TRUE(set.Update());
    const QStringList scores = SeenByOtherConnection(QStringLiteral("select * from 卫生"), Score);
    ASSERT_EQ(scores.size(), 50);
    EXPECT_EQ(scores.first(), QStringLiteral("0"));
    EXPECT_EQ(scores.last(), QStringLiteral("49"));
}

TEST_F(RecordSetTest, UpdatesGoToEachRecordByPositionEvenForDuplicates) {
    // The first two records are equal in both written fields, so an update that searched by those
    // values would hit both at once. The fourth has another date, is outside the select and must
    // keep its NULL score.
    AppendRecords({{"甲", "2017年9月4日"}, {"甲", "2017年9月4日"}, {"乙", "2017年9月4日"}, {"甲", "2017年9月5日"}});
    db::RecordSet set(&m_connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 where 日期=#2017-9-4#")));
    set.First();
    for (const char* score : {"1", "2", "3"}) {
        set.WriteText(Score, QString::fromUtf8(score));
        // Reading back before the move gives the written value.
        EXPECT_EQ(set.ReadText(Score), QString::fromUtf8(score));
        set.Next();
    }
    EXPECT_TRUE(set.IsEof());
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生"), Score), QStringList({"1", "2", "3", ""}));
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生")), QStringList({"甲", "甲", "乙", "甲"}));
}

TEST_F(RecordSetTest, UpdateHalfWayThroughKeepsReading) {
    AppendRecords({{"甲", "2017-9-4"}, {"乙", "2017-9-4"}, {"丙", "2017-9-4"}});
    db::RecordSet set(&m_connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
    ASSERT_TRUE(set.WriteText(Score, QStringLiteral("7")));
    // This move stores the 7 in the transaction. Update() then commits while 乙 is current and
    // keeps the position, so the following Next() reaches 丙 instead of starting over.
    ASSERT_TRUE(set.Next());
    ASSERT_TRUE(set.Update());
    ASSERT_TRUE(set.Next());
    EXPECT_EQ(set.ReadText(Class), QStringLiteral("丙"));
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生"), Score), QStringList({"7", "", ""}));
}

TEST_F(RecordSetTest, FailureHalfWayLeavesNothingStored) {
    // raise(abort) makes the insert of 坏 fail with the text refused, which gives a real SQL error
    // in the middle of a series of appends.
    ASSERT_TRUE(m_connection.Execute(QStringLiteral("create trigger refuse before insert on 卫生 when new.班级='坏' "
                                                    "begin select raise(abort, 'refused'); end")));
    AppendRecords({{"旧", "2017-9-1"}});
    db::RecordSet set(&m_connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 ")));
    // The loop does not look at return values: the fourth Append() fails, and the WriteText()
    // after it meets a closed record set without replacing the first error.
    for (const char* name : {"甲", "乙", "坏", "丙"}) {
        set.Append();
        set.WriteText(Class, QString::fromUtf8(name));
    }
    // Storing 坏 failed at the move to 丙's record: the record set is empty and the error told.
    EXPECT_FALSE(set.IsOpen());
    EXPECT_TRUE(set.IsEof());
    EXPECT_TRUE(set.LastError().contains(QStringLiteral("refused")));
    EXPECT_FALSE(set.Update());
    EXPECT_FALSE(m_connection.InTransaction());
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生")), QStringList{"旧"});
}

TEST_F(RecordSetTest, WriteThatChangesNoRecordFailsAndDiscardDropsStoredMoves) {
    AppendRecords({{"甲", "2017-9-4"}, {"乙", "2017-9-4"}, {"丙", "2017-9-4"}});
    // A trigger that silently skips the update of 丙: no SQL error, but nothing stored.
    ASSERT_TRUE(m_connection.Execute(QStringLiteral(
        "create trigger skip before update on 卫生 when old.班级='丙' begin select raise(ignore); end")));
    db::RecordSet set(&m_connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
    // The third Next() tries to store 丙. The statement ends without an error, so the failure shows
    // just in the number of rows changed; the 7 already stored for 甲 and 乙 is rolled back.
    for (int i = 0; i < 3; ++i) {
        set.WriteText(Score, QStringLiteral("7"));
        set.Next();
    }
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(set.LastErrorKind(), db::ErrorKind::Schema);
    EXPECT_FALSE(set.Update());
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生"), Score), QStringList({"", "", ""}));

    // A caller that gives up half-way drops what the moves stored, where Close() would commit it.
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
    set.WriteText(Score, QStringLiteral("8"));
    set.Next();
    // A column the table does not have is refused, yet the record set stays open with the 8 of 甲
    // waiting in the transaction; Discard() rolls that back.
    EXPECT_FALSE(set.WriteText(QStringLiteral("无此列"), QStringLiteral("1")));
    EXPECT_EQ(set.LastErrorKind(), db::ErrorKind::Schema);
    set.Discard();
    EXPECT_FALSE(set.IsOpen());
    EXPECT_FALSE(m_connection.InTransaction());
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生"), Score), QStringList({"", "", ""}));
}

TEST_F(RecordSetTest, FailuresTellTheirKind) {
    AppendRecords({{"甲", "2017-9-4"}});
    db::Connection other;
    ASSERT_TRUE(other.Open(m_path, QString()));
    // begin immediate takes the write lock but still lets others read, so the Open() below
    // succeeds and the clash comes at Update(), when the 7 has to be stored.
    ASSERT_TRUE(other.Execute(QStringLiteral("begin immediate")));
    db::RecordSet set(&m_connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
    set.WriteText(Score, QStringLiteral("7"));
    EXPECT_FALSE(set.Update());
    EXPECT_EQ(set.LastErrorKind(), db::ErrorKind::Busy);
    ASSERT_TRUE(other.Execute(QStringLiteral("commit")));

    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
    EXPECT_FALSE(set.WriteText(Score, QStringLiteral("七")));
    EXPECT_EQ(set.LastErrorKind(), db::ErrorKind::Refused);

    db::Connection missing;
    // Opening a path with no file must fail; SQLite by default would create an empty database
    // there.
    EXPECT_FALSE(missing.Open(m_dir.filePath(QStringLiteral("无.mdb")), QString()));
    EXPECT_EQ(missing.LastErrorKind(), db::ErrorKind::Missing);
}

TEST_F(RecordSetTest, ReadThatFailsPartWayIsAFailureNotTheEnd) {
    ASSERT_TRUE(database_faults::MakeTerm(m_path));
    const int total = int(database_faults::Classes.size()) * 42;
    // The first records come from sound pages; a later one lies on a damaged page.
    const int damaged = database_faults::PageHoldingRecord(m_path, total - 10);
    ASSERT_GT(damaged, 0);
    // Were the first record on the damaged page too, the read could fail at once, and the test
    // would say nothing about a failure part way.
    ASSERT_NE(damaged, database_faults::PageHoldingRecord(m_path, 1));
    ASSERT_TRUE(database_faults::OverwritePage(m_path, damaged));

    db::Connection connection;
    ASSERT_TRUE(connection.OpenForReading(m_path));
    db::RecordSet set(&connection);
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
    int read = 0;
    // IsEof() turns true at a failed read as well as at the real end, so the loop alone cannot
    // tell them apart. A caller must ask Failed() afterwards or take a part of the records for the
    // whole.
    for (; !set.IsEof(); set.Next())
        ++read;
    EXPECT_GT(read, 0);
    EXPECT_LT(read, total);
    EXPECT_TRUE(set.Failed());
    EXPECT_EQ(set.LastErrorKind(), db::ErrorKind::Damaged);
    EXPECT_FALSE(set.LastError().isEmpty());

    // Counting meets the same page: no count of the records read so far.
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
    EXPECT_FALSE(set.Failed());
    EXPECT_EQ(set.RecordCount(), 0);
    EXPECT_TRUE(set.Failed());
    EXPECT_EQ(set.LastErrorKind(), db::ErrorKind::Damaged);

    // A lock held past the wait is a failed read of its own kind.
    ASSERT_TRUE(database_faults::MakeTerm(m_path));
    ASSERT_TRUE(connection.OpenForReading(m_path));
    {
        const auto other = database_faults::ExclusiveLock(m_path);
        ASSERT_TRUE(other->IsHolding());
        set.Open(QStringLiteral("select * from 卫生"));
        EXPECT_TRUE(set.IsEof());
        EXPECT_TRUE(set.Failed());
        EXPECT_EQ(set.LastErrorKind(), db::ErrorKind::Busy);
    }
    ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
    EXPECT_EQ(set.RecordCount(), total);
    EXPECT_FALSE(set.Failed());
}

TEST_F(RecordSetTest, CloseKeepsWhatMovesStoredAndDropsTheCurrentEdit) {
    AppendRecords({{"甲", "2017-9-4"}, {"乙", "2017-9-4"}});
    {
        db::RecordSet set(&m_connection);
        ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
        set.WriteText(Score, QStringLiteral("5"));
        // The move stores the 5. The 6 is still the current edit when Close() comes, so it is
        // dropped while the 5 is committed.
        set.Next();
        set.WriteText(Score, QStringLiteral("6"));
        set.Close();
        EXPECT_FALSE(set.IsOpen());
    }
    {
        // Opening another SQL text closes the earlier result the same way.
        db::RecordSet set(&m_connection);
        ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生 ")));
        set.Append();
        set.WriteText(Class, QStringLiteral("丙"));
        set.Append();
        set.WriteText(Class, QStringLiteral("丁"));
        ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
        // 甲 and 乙 were there, and 丙 was stored when the second Append() moved on; 丁 was still
        // being edited and is lost, which gives 3.
        EXPECT_EQ(set.RecordCount(), 3);
    }
    EXPECT_FALSE(m_connection.InTransaction());
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生"), Score), QStringList({"5", "", ""}));
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生")), QStringList({"甲", "乙", "丙"}));
}

TEST_F(RecordSetTest, SqlErrorsGiveAnEmptyRecordSet) {
    AppendRecords({{"甲", "2017-9-4"}});
    // In order: an unknown table, a syntax error, a date literal for a day that does not exist, a
    // parameter left unbound, one parameter too many, and a second statement after the first.
    const struct {
        const char* sql;
        QVariantList parameters;
    } cases[] = {
        {"select * from 无此表", {}},
        {"select * form 卫生", {}},
        {"select * from 卫生 where 日期=#2017-2-30#", {}},
        {"select * from 卫生 where 班级=?", {}},
        {"select * from 卫生", {QStringLiteral("extra")}},
        {"select * from 卫生; delete from 卫生", {}},
    };
    db::RecordSet set(&m_connection);
    for (const auto& c : cases) {
        ASSERT_TRUE(set.Open(QStringLiteral("select * from 卫生")));
        ASSERT_EQ(set.RecordCount(), 1);
        EXPECT_FALSE(set.Open(QString::fromUtf8(c.sql), c.parameters)) << c.sql;
        EXPECT_FALSE(set.LastError().isEmpty()) << c.sql;
        EXPECT_FALSE(set.IsOpen());
        EXPECT_EQ(set.RecordCount(), 0);
        EXPECT_TRUE(set.IsEof());
        EXPECT_FALSE(set.First());
        EXPECT_EQ(set.ReadText(Class), QString());
        EXPECT_FALSE(set.WriteText(Class, QStringLiteral("x")));
        EXPECT_FALSE(set.Append());
    }
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生")), QStringList{"甲"});
}

TEST_F(RecordSetTest, OnlyPlainSelectsCanBeWritten) {
    AppendRecords({{"甲", "2017-9-4"}});
    db::RecordSet set(&m_connection);
    // A grouped row can stand for several records of the table, so there is no single one to write
    // back to.
    ASSERT_TRUE(set.Open(QStringLiteral("select 班级, count(*) from 卫生 group by 班级")));
    EXPECT_EQ(set.ReadTextAt(1), QStringLiteral("1"));
    EXPECT_FALSE(set.WriteText(Class, QStringLiteral("乙")));
    EXPECT_FALSE(set.Append());
    EXPECT_FALSE(set.LastError().isEmpty());

    // A plain select of some columns writes back the ones it selects that are columns of the table.
    ASSERT_TRUE(set.Open(QStringLiteral("select 班级, 日期 as 当天 from 卫生 where 日期=#2017-9-4#")));
    EXPECT_TRUE(set.WriteText(Class, QStringLiteral("乙")));
    EXPECT_FALSE(set.WriteText(Score, QStringLiteral("1")));
    // 当天 is the alias of 日期 in the result and no column of the table, so a write to it is refused.
    // The refusals leave the accepted write of 乙 pending for Update().
    EXPECT_FALSE(set.WriteText(QStringLiteral("当天"), QStringLiteral("2017-9-5")));
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(SeenByOtherConnection(QStringLiteral("select * from 卫生")), QStringList{"乙"});
}

} // namespace
