#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace db {
class Connection;
class RecordSet;
} // namespace db

namespace store {
struct ReadFailure;
} // namespace store

namespace reports {

// The four area sums of one class. A sum to which no record contributes counts as 0.
struct AreaTotals {
    double boysDormitory = 0;
    double girlsDormitory = 0;
    double classroom = 0;
    double hygieneArea = 0;

    // The unrounded sums added in column order.
    double GrandTotal() const { return boysDormitory + girlsDormitory + classroom + hygieneArea; }
};

// Which records of a class its sums take in.
struct SumSelection {
    enum class Kind { Term, Week, Month };

    Kind kind = Kind::Term;
    // Week: the first and the last day, both included.
    QDate firstDay;
    QDate lastDay;
    // Month: 1 to 12, in whatever year.
    int month = 0;

    // Every record of the class.
    static SumSelection Term();
    // The seven days from the given one.
    static SumSelection Week(const QDate& firstDay);
    static SumSelection Month(int month);
};

// The query of the report's rows: the 班级 of every record dated that day, in storage order.
QString RowQuerySql(const QDate& baseDate);

// The years of the first and the last 日期 of the table, both included.
struct YearSpan {
    int first = 0;
    int last = 0;
};

// The span of years that the table's dates cover; none when the table is empty or its first or last
// 日期 is no ISO date, and none when it cannot be read (failure then says why).
std::optional<YearSpan> ReadYearSpan(db::Connection& connection, store::ReadFailure* failure = nullptr);

// The aggregate query that returns the four sums of one class as one row. Parameter ?1 is the class
// name, bound and never pasted. Groups with a NULL score in a record get nothing from that record, as
// SQL adds. The sums are written as the area sums index holds them, so that the database reads a
// class's records from the index alone, in date order.
//
// A month with a span of years is read as one date range for each year of the span, ?2 the first
// year and ?3 the last: the index then reads only the month's records. 日期 holds ISO text, so these
// ranges take in exactly the dates whose month number is the month's. Without a span the month
// number is read from each date.
QString SumQuerySql(const SumSelection& selection, const std::optional<YearSpan>& years = std::nullopt);

// The 班级 texts of the records dated baseDate, in storage order; none for an invalid date (the table is
// still read then, to tell one that cannot be). Leaves the record set closed. None either when the
// records cannot all be read, and failure says why.
QStringList ReadRowClassNames(db::RecordSet& records, const QDate& baseDate, store::ReadFailure* failure = nullptr);

// The sums of each class in the list, in list order, through one query prepared once and run once
// for each distinct class: a class named twice gets the same sums twice. When a sum cannot be read
// there are none at all, and failure says why.
QVector<AreaTotals> ReadClassTotals(db::Connection& connection, const QStringList& classNames,
                                    const SumSelection& selection, store::ReadFailure* failure = nullptr);

} // namespace reports
