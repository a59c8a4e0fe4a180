#include "reports/report_sums.h"

#include "platform/dates/dates.h"
#include "platform/db/record_set.h"
#include "reports/report_numbers.h"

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
    return QStringLiteral("select * from 卫生 where 日期=") + dates::SqlDateLiteral(baseDate);
}

QString SumQuerySql(const SumSelection& selection) {
    QString sql = QStringLiteral("select sum(走廊男+地面男+被子男+盆鞋男+纪男), sum(走廊女+地面女+被子女+盆鞋女+纪女), "
                                 "sum(走廊教+地面教+天花板+门窗+桌凳), sum(卫生区) from 卫生 where 班级=?");
    switch (selection.kind) {
    case SumSelection::Kind::Term:
        break;
    case SumSelection::Kind::Week:
        sql += QStringLiteral(" and 日期>=") + dates::SqlDateLiteral(selection.firstDay) +
               QStringLiteral(" and 日期<=") + dates::SqlDateLiteral(selection.lastDay);
        break;
    case SumSelection::Kind::Month:
        // 日期 holds ISO text, whose month strftime reads; the year and the day play no part.
        sql += QStringLiteral(" and cast(strftime('%m', 日期) as integer)=") + QString::number(selection.month);
        break;
    }
    return sql;
}

QStringList ReadRowClassNames(db::RecordSet& records, const QDate& baseDate) {
    QStringList names;
    if (!baseDate.isValid())
        return names;
    records.Open(RowQuerySql(baseDate));
    const int count = records.RecordCount();
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        names << records.ReadText(QStringLiteral("班级"));
        records.Next();
    }
    records.Close();
    return names;
}

AreaTotals ReadAreaTotals(db::RecordSet& records, const QString& className, const SumSelection& selection) {
    records.Open(SumQuerySql(selection), {className});
    AreaTotals totals;
    totals.boysDormitory = SumFromText(records.ReadTextAt(0));
    totals.girlsDormitory = SumFromText(records.ReadTextAt(1));
    totals.classroom = SumFromText(records.ReadTextAt(2));
    totals.hygieneArea = SumFromText(records.ReadTextAt(3));
    records.Close();
    return totals;
}

} // namespace reports
