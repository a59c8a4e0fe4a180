/*
 * Converts dates and times to the program's texts and reads one of those forms back. The functions
 * keep no state between calls. An invalid date becomes an empty text or weekday number 0, so
 * callers can pass a failed parse straight on.
 */
#include "platform/dates/dates.h"

#include <QRegularExpression>

namespace dates {

QString DateText(const QDate& date) {
    if (!date.isValid())
        return {};
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QDate ParseDateText(const QString& text) {
    // Surrounding whitespace is accepted, any other extra text is not; leading zeros are optional,
    // so 2017年09月04日 reads like 2017年9月4日.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,4})年(\\d{1,2})月(\\d{1,2})日\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    // The pattern checks only the shape: 2017年2月30日 matches, but QDate makes it an invalid date.
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

QString DashedDate(const QDate& date) {
    if (!date.isValid())
        return {};
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString SqlDateLiteral(const QDate& date) { return QLatin1Char('#') + DashedDate(date) + QLatin1Char('#'); }

// The remainder moves Sunday to the front: Sunday 7 % 7 + 1 = 1, Monday 1 + 1 = 2, Saturday 6 + 1
// = 7.
int WeekdayNumber(const QDate& date) {
    if (!date.isValid())
        return 0;
    // QDate counts 1 = Monday ... 7 = Sunday.
    return date.dayOfWeek() % 7 + 1;
}

QString WeekdayName(int weekdayNumber) {
    static const QString names[] = {QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                                    QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                                    QStringLiteral("星期六")};
    if (weekdayNumber < 1 || weekdayNumber > 7)
        return {};
    return names[weekdayNumber - 1];
}

QString CalendarDateText(const QDateTime& moment, const QString& pattern) {
    const QDate date = moment.date();
    QString result;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar code = pattern[i + 1];
            if (code == QLatin1Char('y')) {
                result += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
                // Skips the code letter; the loop's own increment then steps past it.
                ++i;
                continue;
            }
            if (code == QLatin1Char('m') || code == QLatin1Char('d')) {
                result += QStringLiteral("%1").arg(code == QLatin1Char('m') ? date.month() : date.day(), 2, 10,
                                                   QLatin1Char('0'));
                ++i;
                continue;
            }
        }
        // Also reached by a '%' at the end or before an unknown letter, which is copied as it
        // stands.
        result += pattern[i];
    }
    return result;
}

QString TimeOfDayText(const QTime& time) {
    return QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second());
}

QString ChineseNumerals(int number) {
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    if (number < 0 || number > 99)
        return QString::number(number);
    if (number < 10)
        return digits.mid(number, 1);
    const int tens = number / 10;
    const int ones = number % 10;
    // A single ten has no leading digit: 12 gives 十二, while 20 gives 二十 with no ones digit.
    QString text = tens == 1 ? QString() : digits.mid(tens, 1);
    text += QStringLiteral("十");
    if (ones != 0)
        text += digits.mid(ones, 1);
    return text;
}

} // namespace dates
