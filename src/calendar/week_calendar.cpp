/*
 * Finds the earliest Monday in the inspection records and derives the term's calendar from it.
 * Only ReadWeekOneMonday touches the database; the other functions compute from their arguments
 * and keep no state. BuildWeekStartDates turns that Monday into texts, which WeekButtonStates
 * matches as text against the current week's Monday, so both sides must be formatted by
 * dates::DateText.
 */
#include "calendar/week_calendar.h"

#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/text/system_words.h"
#include "store/database_schema.h"
#include "store/read_failure.h"

namespace week_calendar {

std::optional<QDate> ReadWeekOneMonday(const QString& databasePath, store::ReadFailure* failure) {
    db::Connection connection;
    if (!store::OpenForReading(connection, databasePath, failure))
        return std::nullopt;
    QString refusal;
    db::ErrorKind kind = db::ErrorKind::None;
    if (!store::HasInspectionSchema(connection, &refusal, &kind)) {
        store::ReadFailed(failure, kind, text::SystemWordsPart(refusal));
        // Which trigger, view or column makes it no inspection database; a lock or damage is said by its kind.
        if (failure && kind == db::ErrorKind::Schema)
            failure->reason = text::ChinesePart(refusal);
        return std::nullopt;
    }
    db::RecordSet records(&connection);
    records.Open(QStringLiteral("select * from 卫生 order  by 日期  "));
    std::optional<QDate> monday;
    // The query sorts by date, so the first Monday met is the earliest and the rest need not be
    // read.
    for (records.First(); !records.IsEof(); records.Next()) {
        const QDate date = records.ReadDate(QStringLiteral("日期"));
        if (date.isValid() && dates::WeekdayNumber(date) == 2) {
            monday = date;
            break;
        }
    }
    // A read that failed before a Monday came is no term without a Monday.
    if (!monday && records.Failed())
        store::ReadFailed(failure, records.LastErrorKind(), records.LastError());
    records.Close();
    connection.Close();
    return monday;
}

QStringList BuildWeekStartDates(const std::optional<QDate>& weekOneMonday) {
    QStringList result;
    // The last step is n = 19, 133 days on: from 2017-09-04 it gives 2018-01-15.
    for (int n = 0; n < WeekCount; ++n)
        result << (weekOneMonday ? dates::DateText(weekOneMonday->addDays(7 * n)) : QString());
    return result;
}

QDate CurrentWeekMonday(const QDate& today) {
    const int w = dates::WeekdayNumber(today);
    // Weekday numbers run from 1 for Sunday to 7 for Saturday. Sunday closes its week, so it goes
    // back 6 days; Wednesday (4) goes back 2.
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
        // value(n) reads false past the end of a list, so a missing disabled flag leaves the week
        // enabled, while a missing previous state counts as not enabled.
        enabled[n] = byCurrentTime ? previousEnabled.value(n) || start == currentMonday : !weekDisabledFlags.value(n);
    }
    return enabled;
}

QString WeekCaption(int weekNumber) {
    return QStringLiteral("第") + dates::ChineseNumerals(weekNumber) + QStringLiteral("周");
}

} // namespace week_calendar
