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

// Why the build would refuse these settings, in Chinese; empty when it would build. Only settings
// that build records are looked at: without a class nothing is refused. Refused are an invalid start
// date, a week count beyond MaximumTermDays days, and a term whose last day is past 9999-12-31.
QString TermInputError(const QStringList& classColumn, const QDate& startDate, const QString& weekCountText);

// Appends the term's records to the database file through a record set (班级 as written, 日期 as the
// day's DateText) and stores them with one update, so they arrive all together or not at all.
// Refuses, appending nothing, settings that TermInputError refuses, a missing file, and a file that is
// no inspection database. error receives a Chinese text naming the cause, with SQLite's own words on
// a further line.
bool BuildTermRecords(const QString& databasePath, const QStringList& classColumn, const QDate& startDate,
                      const QString& weekCountText, QString* error = nullptr);

// The rebuild that discards the old records: the term is built into a copy of the template, which then
// replaces the database. A failure anywhere leaves the database byte for byte as it was.
bool BuildTermOnTemplate(const QString& templatePath, const QString& databasePath, const QStringList& classColumn,
                         const QDate& startDate, const QString& weekCountText, QString* error = nullptr);

} // namespace store
