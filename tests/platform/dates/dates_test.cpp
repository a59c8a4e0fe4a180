/*
 * Pins down the texts made from dates, times and numbers, and how they are read back. DateText and
 * ParseDateText are checked as a pair, and the result of WeekdayNumber is passed on to
 * WeekdayName. Input that is no real date gives an invalid date, the number 0 or an empty text.
 */
#include "platform/dates/dates.h"

#include <gtest/gtest.h>

using namespace dates;

TEST(DateForms, TextDashedAndLiteralHaveNoLeadingZeros) {
    const QDate date(2017, 9, 4);
    EXPECT_EQ(DateText(date), QStringLiteral("2017年9月4日"));
    EXPECT_EQ(DashedDate(date), QStringLiteral("2017-9-4"));
    EXPECT_EQ(SqlDateLiteral(QDate(2018, 12, 31)), QStringLiteral("#2018-12-31#"));
    // Unlike the other forms, this one pads month and day to two digits, and the blanks at the end
    // of the format are kept.
    EXPECT_EQ(CalendarDateText(QDateTime(date, QTime(8, 5, 3)), QStringLiteral("%y-%m-%d  ")),
              QStringLiteral("2017-09-04  "));
}

TEST(DateForms, ParseDateTextReadsBackOnlyRealDates) {
    EXPECT_EQ(ParseDateText(QStringLiteral("2016年2月29日")), QDate(2016, 2, 29));
    EXPECT_EQ(ParseDateText(DateText(QDate(2009, 12, 31))), QDate(2009, 12, 31));
    for (const char* bad : {"0000年0月0日", "", "2017-9-4", "2017年2月30日", "abc"})
        EXPECT_FALSE(ParseDateText(QString::fromUtf8(bad)).isValid()) << bad;
}

TEST(Weekdays, NumbersRunFromSundayAndNameTheDay) {
    struct Case {
        QDate date;
        int number;
        const char* name;
    };
    // Sunday is 1 and Saturday 7, so Monday is 2, including on a leap day.
    const Case cases[] = {{{2017, 9, 18}, 2, "星期一"},
                          {{2017, 9, 23}, 7, "星期六"},
                          {{2017, 9, 24}, 1, "星期日"},
                          {{2016, 2, 29}, 2, "星期一"},
                          {{2020, 3, 1}, 1, "星期日"}};
    for (const Case& c : cases) {
        EXPECT_EQ(WeekdayNumber(c.date), c.number) << c.name;
        EXPECT_EQ(WeekdayName(WeekdayNumber(c.date)), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(WeekdayNumber(QDate()), 0);
    EXPECT_TRUE(WeekdayName(0).isEmpty());
    EXPECT_TRUE(WeekdayName(8).isEmpty());
}

TEST(Numerals, MonthsAndWeeksInChinese) {
    // Ten is written without a leading one, while twenty-one needs all three characters.
    const std::pair<int, const char*> cases[] = {{1, "一"}, {9, "九"}, {10, "十"}, {11, "十一"},
                                                 {12, "十二"}, {20, "二十"}, {21, "二十一"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(ChineseNumerals(number), QString::fromUtf8(text)) << number;
}

TEST(Clock, TimeOfDayHasTwoDigitsEach) {
    EXPECT_EQ(TimeOfDayText(QTime(8, 5, 3)), QStringLiteral("08:05:03"));
    EXPECT_EQ(TimeOfDayText(QTime(23, 0, 0)), QStringLiteral("23:00:00"));
}
