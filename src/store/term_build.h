#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// The term build: one record for every class of the class list and every day of the term,
// weekends included.
namespace store {

// Ten years: a week count beyond this is a typing slip, not a term.
inline constexpr int MaximumTermDays = 3653;

struct TermRecord {
    QString className;
    QDate date;
    bool operator==(const TermRecord&) const = default;
};

// The class list from the settings grid's column 0, rows 1 onward (each cell as text): the cells up
// to the first one that is exactly empty. A cell of blanks only is a class name.
QStringList ClassListFromColumn(const QStringList& column);

// The week-count cell as a number: the number its text starts with, 0 when it starts with none.
double WeekCountFromText(const QString& text);

// N = trunc(weeks × 7.0) in double precision; each class gets the days S through S + max(N, 0), that is
// max(N, 0) + 1 days.
qint64 TermDayCount(double weekCount);

// Whether the week-count cell asks for more than MaximumTermDays days, a term the build refuses.
bool IsWeekCountTooLarge(const QString& weekCountText);

// The records the build appends, in order: class by class in list order, each class's days in
// ascending order. classColumn as for ClassListFromColumn. The inputs are taken as they are (see
// BuildTermRecords for the ones it refuses).
QVector<TermRecord> TermRecords(const QStringList& classColumn, const QDate& startDate, double weekCount);

// Appends the term's records to the database file through a record set (班级 as written, 日期 as the
// day's DateText) and stores them with one update, so they arrive all together or not at all.
// Refuses, appending nothing, when the database cannot be opened, when there is a class but the start
// date is invalid, or when the week count asks for more than MaximumTermDays days.
bool BuildTermRecords(const QString& databasePath, const QStringList& classColumn, const QDate& startDate,
                      const QString& weekCountText, QString* error = nullptr);

} // namespace store
