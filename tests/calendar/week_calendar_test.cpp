/*
 * Checks how the week calendar follows from the stored inspection records and from a given day.
 * The database tests copy the template to sys.mdb in a folder of their own, add runs of daily
 * records and read back the first Monday. That Monday feeds BuildWeekStartDates, whose twenty
 * texts WeekButtonStates compares with today, so the button tests start from a fixed Monday and
 * need no database. Without a Monday the same chain carries std::nullopt, then twenty empty texts,
 * then no enabled button.
 */
#include "calendar/week_calendar.h"
#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "store/read_failure.h"
#include "support/inspection_rows.h"
#include "support/work_folder.h"

#include <gtest/gtest.h>

using namespace week_calendar;

TEST(WeekOneMonday, FirstMondayAmongTheRecordsWhateverTheirOrderOfStorage) {
    WorkFolder folder;
    ASSERT_TRUE(folder.CopyTemplateAs());
    const QString db = folder.File(QStringLiteral("sys.mdb"));
    // Stored later but dated earlier: the scan goes by date, not by storage order.
    ASSERT_TRUE(InsertInspectionRows(db, QStringLiteral("二班"), QDate(2017, 9, 13), 20));
    ASSERT_TRUE(InsertInspectionRows(db, QStringLiteral("一班"), QDate(2017, 9, 6), 3)); // Wed to Fri only
    // The twenty days of 二班 run from 13 September to 2 October and hold the Mondays 9-18, 9-25 and
    // 10-2; the earlier days of 一班 hold none, so 9-18 is the first.
    EXPECT_EQ(ReadWeekOneMonday(db), QDate(2017, 9, 18));
    ASSERT_TRUE(InsertInspectionRows(db, QStringLiteral("三班"), QDate(2017, 9, 6), 7)); // reaches Mon 9-11
    EXPECT_EQ(ReadWeekOneMonday(db), QDate(2017, 9, 11));
}

TEST(WeekOneMonday, NoneForNoMondayEmptyTableOrMissingFile) {
    WorkFolder folder;
    const QString db = folder.File(QStringLiteral("sys.mdb"));
    // Read before the template is copied, so that there is no file yet and the next check sees
    // what the read itself left behind.
    EXPECT_FALSE(ReadWeekOneMonday(db).has_value());
    EXPECT_FALSE(QFile::exists(db)) << "opening must not create the database";
    ASSERT_TRUE(folder.CopyTemplateAs());
    EXPECT_FALSE(ReadWeekOneMonday(db).has_value());
    ASSERT_TRUE(InsertInspectionRows(db, QStringLiteral("一班"), QDate(2017, 9, 5), 6)); // Tue to Sun
    EXPECT_FALSE(ReadWeekOneMonday(db).has_value());
}

TEST(WeekOneMonday, NoneWhenSysMdbIsNoInspectionDatabase) {
    WorkFolder folder;
    ASSERT_TRUE(folder.CopyTemplateAs());
    const QString db = folder.File(QStringLiteral("sys.mdb"));
    ASSERT_TRUE(InsertInspectionRows(db, QStringLiteral("一班"), QDate(2017, 9, 4), 7));
    // The file reads well first, so the empty result at the end can only come from the trigger.
    ASSERT_EQ(ReadWeekOneMonday(db), QDate(2017, 9, 4));
    db::Connection connection;
    ASSERT_TRUE(connection.Open(db, QString()));
    // The test runs no update after this, so the trigger has nothing to fire on: its presence
    // alone must make the read give nothing.
    ASSERT_TRUE(
        connection.Execute(QStringLiteral("create trigger wipe after update on 卫生 begin delete from 卫生; end")));
    connection.Close();
    EXPECT_FALSE(ReadWeekOneMonday(db).has_value());
}

// What a database tool may add beside the table changes no score, so the term still reads.
TEST(WeekOneMonday, ReadWithAnIndexAndATableAddedByADatabaseTool) {
    WorkFolder folder;
    ASSERT_TRUE(folder.CopyTemplateAs());
    const QString db = folder.File(QStringLiteral("sys.mdb"));
    ASSERT_TRUE(InsertInspectionRows(db, QStringLiteral("一班"), QDate(2017, 9, 4), 7));
    db::Connection connection;
    ASSERT_TRUE(connection.Open(db, QString()));
    ASSERT_TRUE(connection.Execute(QStringLiteral("create index my_idx on 卫生(班级)")));
    ASSERT_TRUE(connection.Execute(QStringLiteral("create table 备注(内容 text)")));
    connection.Close();
    store::ReadFailure failure;
    EXPECT_EQ(ReadWeekOneMonday(db, &failure), QDate(2017, 9, 4));
    EXPECT_FALSE(failure.Failed());
}

TEST(WeekStartDates, TwentyMondaysFromWeekOneOrTwentyEmptyTexts) {
    const QStringList weeks = BuildWeekStartDates(QDate(2017, 9, 4));
    ASSERT_EQ(weeks.size(), 20);
    EXPECT_EQ(weeks[0], QStringLiteral("2017年9月4日"));
    EXPECT_EQ(weeks[1], QStringLiteral("2017年9月11日"));
    EXPECT_EQ(weeks[2], QStringLiteral("2017年9月18日"));
    // Index 19 lies 19 × 7 = 133 days after 4 September, across the new year.
    EXPECT_EQ(weeks[19], QStringLiteral("2018年1月15日"));
    // The list keeps its length without a first Monday, so index n still stands for week n + 1.
    const QStringList none = BuildWeekStartDates(std::nullopt);
    ASSERT_EQ(none.size(), 20);
    for (const QString& week : none)
        EXPECT_TRUE(week.isEmpty());
}

TEST(WeekStartDates, CurrentWeekMondayForEveryWeekday) {
    // 2017-9-18 is a Monday; the Sunday after it still belongs to its week.
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(CurrentWeekMonday(QDate(2017, 9, 18).addDays(d)), QDate(2017, 9, 18)) << d;
    EXPECT_EQ(CurrentWeekMonday(QDate(2017, 9, 25)), QDate(2017, 9, 25));
}

// Week one is fixed at 4 September 2017, which puts week three at 18 September and week twenty at
// 15 January 2018.
class WeekButtons : public ::testing::Test {
protected:
    const QStringList weeks = BuildWeekStartDates(QDate(2017, 9, 4));
    const QVector<bool> allOff = QVector<bool>(20, false);
};

TEST_F(WeekButtons, WithoutCurrentTimeFlagTheButtonsFollowTheFlagsExactly) {
    QVector<bool> flags(20, false);
    flags[0] = flags[7] = flags[19] = true;
    // Starting with all buttons on shows that the old state is not merged in: weeks 1, 8 and 20
    // must go off.
    const QVector<bool> previous(20, true);
    const QVector<bool> enabled = WeekButtonStates(previous, flags, false, weeks, QDate(2030, 1, 1));
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(enabled[n], !flags[n]) << n;
}

TEST_F(WeekButtons, CurrentTimeFlagEnablesOnlyThisWeekAndKeepsTheRest) {
    const QVector<bool> flags(20, true); // ignored under the current-time rule
    struct Case {
        QDate today;
        int enabledWeek; // 0 = none
    };
    // 24 September goes back to Monday 18 September, which is weeks[2], week three. 3 September
    // goes back to 28 August, which is not in the list.
    const Case cases[] = {{{2017, 9, 24}, 3},  // Sunday: its Monday is six days earlier
                          {{2017, 9, 25}, 4},  // Monday: today
                          {{2017, 9, 3}, 0},   // before week one
                          {{2018, 1, 22}, 0}}; // after week twenty
    for (const Case& c : cases) {
        const QVector<bool> enabled = WeekButtonStates(allOff, flags, true, weeks, c.today);
        for (int n = 0; n < 20; ++n)
            EXPECT_EQ(enabled[n], n + 1 == c.enabledWeek) << c.today.toString().toStdString() << " week " << n + 1;
    }
    // Week ten was on and is not this week. 20 September adds week three, so two buttons are on
    // afterwards.
    QVector<bool> previous = allOff;
    previous[9] = true;
    const QVector<bool> kept = WeekButtonStates(previous, flags, true, weeks, QDate(2017, 9, 20));
    EXPECT_TRUE(kept[9]);
    EXPECT_TRUE(kept[2]);
    EXPECT_EQ(kept.count(true), 2);
}

TEST_F(WeekButtons, NoWeekDatesEnableNothingByEitherRule) {
    const QStringList none = BuildWeekStartDates(std::nullopt);
    EXPECT_EQ(WeekButtonStates(allOff, allOff, false, none, QDate(2017, 9, 20)).count(true), 0);
    EXPECT_EQ(WeekButtonStates(allOff, allOff, true, none, QDate(2017, 9, 20)).count(true), 0);
    // Buttons that were on go off here, whereas with week dates the current-time rule keeps them.
    const QVector<bool> allOn(20, true);
    EXPECT_EQ(WeekButtonStates(allOn, allOff, true, none, QDate(2017, 9, 20)).count(true), 0);
}

// 13 and 20 cover the composed numerals, a unit after the ten (十三) and a digit before it (二十).
TEST(WeekCaptions, FromFirstToTwentiethWeek) {
    EXPECT_EQ(WeekCaption(1), QStringLiteral("第一周"));
    EXPECT_EQ(WeekCaption(10), QStringLiteral("第十周"));
    EXPECT_EQ(WeekCaption(13), QStringLiteral("第十三周"));
    EXPECT_EQ(WeekCaption(20), QStringLiteral("第二十周"));
}
