#include "reports/report_sums.h"

#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/prepared_query.h"
#include "platform/db/record_set.h"
#include "reports/report_numbers.h"
#include "store/area_sums_index.h"
#include "store/read_failure.h"

#include <QHash>

namespace reports {

SumSelection SumSelection::Term() { return SumSelection{}; }

SumSelection SumSelection::Week(const QDate& firstDay) {
    SumSelection selection;
    selection.kind = Kind::Week;
    selection.firstDay = firstDay;
    selection.lastDay = firstDay.addDays(6);
    return selection;
}

SumSelection SumSelection::Month(int month) {
    SumSelection selection;
    selection.kind = Kind::Month;
    selection.month = month;
    return selection;
}

QString RowQuerySql(const QDate& baseDate) {
    // The rows need the class name alone; the other fields are not read.
    return QStringLiteral("select 班级 from 卫生 where 日期=") + dates::SqlDateLiteral(baseDate);
}

namespace {

// Beyond this the ranges would cost more than reading every date; only stray dates make such a span.
constexpr int kMostRangedYears = 200;

// "printf('%04d-03-01', 年)": the first day of the month in the year of the row of 年份.
QString MonthStartSql(int month, const QString& yearOffset) {
    return QStringLiteral("printf('%04d-%1-01', 年%2)").arg(month, 2, 10, QLatin1Char('0')).arg(yearOffset);
}

} // namespace

std::optional<YearSpan> ReadYearSpan(db::Connection& connection, store::ReadFailure* failure) {
    // Two subqueries, so that each is one look into the 日期 index.
    db::PreparedQuery query(connection,
                            QStringLiteral("select (select min(日期) from 卫生), (select max(日期) from 卫生)"));
    QVariantList values;
    if (!query.FirstRow({}, &values)) {
        store::ReadFailed(failure, query.LastErrorKind(), query.LastError());
        return std::nullopt;
    }
    if (values.size() != 2)
        return std::nullopt;
    const QDate first = QDate::fromString(values[0].toString().left(10), Qt::ISODate);
    const QDate last = QDate::fromString(values[1].toString().left(10), Qt::ISODate);
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    return YearSpan{first.year(), last.year()};
}

QString SumQuerySql(const SumSelection& selection, const std::optional<YearSpan>& years) {
    QStringList sums;
    for (const QString& expression : store::AreaSumExpressions())
        sums << QStringLiteral("sum(") + expression + QLatin1Char(')');
    const QString select = QStringLiteral("select ") + sums.join(QStringLiteral(", "));
    switch (selection.kind) {
    case SumSelection::Kind::Term:
        return select + QStringLiteral(" from 卫生 where 班级=?1");
    case SumSelection::Kind::Week:
        return select + QStringLiteral(" from 卫生 where 班级=?1 and 日期>=") +
               dates::SqlDateLiteral(selection.firstDay) + QStringLiteral(" and 日期<=") +
               dates::SqlDateLiteral(selection.lastDay);
    case SumSelection::Kind::Month:
        break;
    }
    const int month = selection.month;
    if (!years || month < 1 || month > 12 || years->last < years->first ||
        years->last - years->first > kMostRangedYears) {
        // The month number of each date, whatever its year and day.
        return select + QStringLiteral(" from 卫生 where 班级=?1 and cast(strftime('%m', 日期) as integer)=") +
               QString::number(month);
    }
    // The years in ascending order, and the cross join keeps them outermost: the sums then take the
    // class's records in date order, as a reading of the whole class would.
    const QString end = month == 12 ? MonthStartSql(1, QStringLiteral("+1")) : MonthStartSql(month + 1, QString());
    return QStringLiteral("with recursive 年份(年) as (select ?2 union all select 年+1 from 年份 where 年<?3) ") +
           select + QStringLiteral(" from 年份 cross join 卫生 where 班级=?1 and 日期>=") +
           MonthStartSql(month, QString()) + QStringLiteral(" and 日期<") + end;
}

QStringList ReadRowClassNames(db::RecordSet& records, const QDate& baseDate, store::ReadFailure* failure) {
    QStringList names;
    if (!baseDate.isValid()) {
        // Without a base day (the term report when no week one was found) there are no rows. That must
        // come from the records themselves, not from a table that cannot be read: counting the table
        // itself, not an index, visits each of its pages without keeping any record.
        db::Connection* connection = records.BoundConnection();
        QVariantList count;
        if (connection) {
            db::PreparedQuery probe(*connection, QStringLiteral("select count(*) from 卫生 not indexed"));
            if (!probe.FirstRow({}, &count))
                store::ReadFailed(failure, probe.LastErrorKind(), probe.LastError());
        }
        return names;
    }
    records.Open(RowQuerySql(baseDate));
    // Counting reads every row, so a read that fails does so here, before any name is taken.
    const int count = records.RecordCount();
    if (records.Failed()) {
        store::ReadFailed(failure, records.LastErrorKind(), records.LastError());
        records.Close();
        return names;
    }
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        names << records.ReadText(QStringLiteral("班级"));
        records.Next();
    }
    records.Close();
    return names;
}

namespace {

// A sum as the database returns it; NULL, a sum to which no record contributes, counts as 0.
double SumFromValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Double:
    case QMetaType::LongLong:
        return value.toDouble();
    default:
        return SumFromText(value.toString());
    }
}

} // namespace

QVector<AreaTotals> ReadClassTotals(db::Connection& connection, const QStringList& classNames,
                                    const SumSelection& selection, store::ReadFailure* failure) {
    QVector<AreaTotals> result;
    result.reserve(classNames.size());
    if (classNames.isEmpty())
        return result;
    // One read for the whole report: the sums all come from the same state of the file, and the file
    // is locked for reading once instead of once per class.
    const bool ownRead = !connection.InTransaction() && connection.Execute(QStringLiteral("BEGIN"));
    store::ReadFailure readFailure;
    const std::optional<YearSpan> years =
        selection.kind == SumSelection::Kind::Month ? ReadYearSpan(connection, &readFailure) : std::nullopt;
    QVariantList extraParameters;
    if (years && selection.kind == SumSelection::Kind::Month)
        extraParameters << years->first << years->last;
    db::PreparedQuery query(connection, SumQuerySql(selection, years));
    QHash<QString, AreaTotals> known;
    QVariantList values;
    for (const QString& className : classNames) {
        if (readFailure.Failed())
            break;
        auto found = known.constFind(className);
        if (found == known.constEnd()) {
            if (!query.FirstRow(QVariantList{className} + extraParameters, &values) || values.size() != 4) {
                store::ReadFailed(&readFailure, query.LastErrorKind(), query.LastError());
                break;
            }
            AreaTotals totals;
            totals.boysDormitory = SumFromValue(values[0]);
            totals.girlsDormitory = SumFromValue(values[1]);
            totals.classroom = SumFromValue(values[2]);
            totals.hygieneArea = SumFromValue(values[3]);
            found = known.insert(className, totals);
        }
        result << found.value();
    }
    if (ownRead)
        connection.Execute(QStringLiteral("COMMIT"));
    if (readFailure.Failed()) {
        // The sums of some classes are no report.
        if (failure)
            *failure = readFailure;
        result.clear();
    }
    return result;
}

} // namespace reports
