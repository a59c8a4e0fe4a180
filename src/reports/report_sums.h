#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class RecordSet;
} // namespace db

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

// The query of the report's rows: every record dated that day, in storage order.
QString RowQuerySql(const QDate& baseDate);

// The aggregate query that returns the four sums of one class as one row. Its one parameter is the
// class name, bound and never pasted. Groups with a NULL score in a record get nothing from that
// record, as SQL adds.
QString SumQuerySql(const SumSelection& selection);

// The 班级 texts of the records dated baseDate, in storage order; none for an invalid date. Leaves
// the record set closed.
QStringList ReadRowClassNames(db::RecordSet& records, const QDate& baseDate);

// The sums of one class through the record set, which it leaves closed.
AreaTotals ReadAreaTotals(db::RecordSet& records, const QString& className, const SumSelection& selection);

} // namespace reports
