#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace store {
struct ReadFailure;
} // namespace store

// The term's twenty-week calendar: the week captions, where week one starts, the twenty week dates
// and which week buttons are enabled. Plain values only, below every window: the main window and the
// settings grid both read it.
namespace week_calendar {

inline constexpr int WeekCount = 20;

// The first Monday among the 日期 values of the inspection database in ascending order. None when
// no record falls on a Monday, the table is empty or the file is missing (it is never created). None
// too when the file cannot be read up to that Monday, and failure then says why (a file that is no
// inspection database is one of them). Nothing in the file is changed.
std::optional<QDate> ReadWeekOneMonday(const QString& databasePath, store::ReadFailure* failure = nullptr);

// Twenty DateTexts: week one's Monday and the nineteen Mondays after it. Twenty empty texts when
// there is no week-one Monday.
QStringList BuildWeekStartDates(const std::optional<QDate>& weekOneMonday);

// The Monday of the week (Monday to Sunday) that contains the day.
QDate CurrentWeekMonday(const QDate& today);

// The enabled state of the twenty week buttons after a set-up.
// Without "按现行时间" each button is enabled exactly when its flag is clear; with it, the button
// whose week start equals this week's Monday is enabled and the others keep their state.
// A week without a start date is never enabled, not even when it was before.
QVector<bool> WeekButtonStates(const QVector<bool>& previousEnabled, const QVector<bool>& weekDisabledFlags,
                               bool byCurrentTime, const QStringList& weekStartDates, const QDate& today);

// "第一周" ... "第二十周"
QString WeekCaption(int weekNumber);

} // namespace week_calendar
