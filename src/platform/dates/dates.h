#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The date forms the program shows and stores, and the weekday numbering it uses.
namespace dates {

// "2017年9月4日": year, month and day without leading zeros.
QString DateText(const QDate& date);
// Reads a DateText back; an invalid date for anything else (the term marker included).
QDate ParseDateText(const QString& text);

// "2017-9-4": the form used inside SQL date literals and on the week report's footer.
QString DashedDate(const QDate& date);
// "#2017-9-4#"
QString SqlDateLiteral(const QDate& date);

// 1 = Sunday, 2 = Monday ... 7 = Saturday; 0 for an invalid date.
int WeekdayNumber(const QDate& date);
// "星期日" for 1 ... "星期六" for 7; empty for any other number.
QString WeekdayName(int weekdayNumber);

// Renders a pattern in which %y, %m and %d stand for the year, the month and the day ("2017-09-04");
// every other character is copied.
QString CalendarDateText(const QDateTime& moment, const QString& pattern);
// "08:05:03"
QString TimeOfDayText(const QTime& time);

// 1 -> "一", 10 -> "十", 12 -> "十二", 21 -> "二十一"; numbers from 0 to 99.
QString ChineseNumerals(int number);

} // namespace dates
