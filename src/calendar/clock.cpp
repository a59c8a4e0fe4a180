/*
 * Turns a passed-in time into the label's text and tests it, to the second, for 23:59:58.
 */
#include "calendar/clock.h"

#include "platform/dates/dates.h"

QString ClockText(const QDateTime& now) {
    return dates::CalendarDateText(now, QStringLiteral("%y-%m-%d  ")) + dates::TimeOfDayText(now.time());
}

bool IsMidnightRefreshTick(const QDateTime& now) {
    return dates::TimeOfDayText(now.time()) == QLatin1String("23:59:58");
}
