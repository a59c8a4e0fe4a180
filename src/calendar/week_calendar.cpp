/*
 * Derives the term's weeks from the database: the first Monday in date order becomes week one, and
 * the later weeks follow at seven-day steps. The button states compare these start texts with the
 * text of today's Monday, so both sides must come from dates::DateText. Weekday numbers here count
 * Sunday as 1 and Monday as 2.
 */
#include "calendar/week_calendar.h"

#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "store/database_schema.h"

namespace week_calendar {

std::optional<QDate> ReadWeekOneMonday(const QString& databasePath) {
    db::Connection connection;
    connection.Open(databasePath, QString());
    // A file that is no inspection database reads as one without records.
    if (!store::HasInspectionSchema(connection))
        return std::nullopt;
    db::RecordSet records(&connection);
    records.Open(QStringLiteral("select * from 卫生 order  by 日期  "));
    std::optional<QDate> monday;
    for (records.First(); !records.IsEof(); records.Next()) {
        const QDate date = records.ReadDate(QStringLiteral("日期"));
        if (date.isValid() && dates::WeekdayNumber(date) == 2) {
            monday = date;
            break;
        }
    }
    records.Close();
    connection.Close();
    return monday;
}

QStringList BuildWeekStartDates(const std::optional<QDate>& weekOneMonday) {
    QStringList result;
    for (int n = 0; n < WeekCount; ++n)
        result << (weekOneMonday ? dates::DateText(weekOneMonday->addDays(7 * n)) : QString());
    return result;
}

QDate CurrentWeekMonday(const QDate& today) {
    // Sunday (1) goes back six days to the Monday that opened its week; Wednesday (4) goes back
    // two.
    const int w = dates::WeekdayNumber(today);
    return today.addDays(w == 1 ? -6 : -(w - 2));
}

QVector<bool> WeekButtonStates(const QVector<bool>& previousEnabled, const QVector<bool>& weekDisabledFlags,
                               bool byCurrentTime, const QStringList& weekStartDates, const QDate& today) {
    QVector<bool> enabled(WeekCount, false);
    const QString currentMonday = dates::DateText(CurrentWeekMonday(today));
    for (int n = 0; n < WeekCount; ++n) {
        const QString start = weekStartDates.value(n);
        if (start.isEmpty())
            continue;
        // Lists shorter than twenty read as false: a missing flag leaves its week enabled, a
        // missing previous state leaves it disabled unless it is the current week.
        enabled[n] = byCurrentTime ? previousEnabled.value(n) || start == currentMonday : !weekDisabledFlags.value(n);
    }
    return enabled;
}

QString WeekCaption(int weekNumber) {
    return QStringLiteral("第") + dates::ChineseNumerals(weekNumber) + QStringLiteral("周");
}

} // namespace week_calendar
