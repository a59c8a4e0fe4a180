#include "store/term_build.h"

#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "store/area_sums_index.h"
#include "store/inspection_record.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace store {

QStringList ClassListFromColumn(const QStringList& column) {
    QStringList classes;
    for (const QString& cell : column) {
        if (cell.isEmpty())
            break;
        classes << cell;
    }
    return classes;
}

double WeekCountFromText(const QString& text) {
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const double number = QLocale::c().toDouble(match.captured(0).trimmed(), &ok);
    return ok && std::isfinite(number) ? number : 0;
}

qint64 TermDayCount(double weekCount) {
    double n = std::trunc(weekCount * 7.0);
    if (!(n >= 1)) // also a NaN
        return 1;
    // Far beyond any term; keeps the conversion in range.
    if (n > 1e12)
        n = 1e12;
    return qint64(n) + 1;
}

bool IsWeekCountTooLarge(const QString& weekCountText) {
    return TermDayCount(WeekCountFromText(weekCountText)) > MaximumTermDays;
}

QVector<TermRecord> TermRecords(const QStringList& classColumn, const QDate& startDate, double weekCount) {
    const QStringList classes = ClassListFromColumn(classColumn);
    const qint64 days = TermDayCount(weekCount);
    QVector<TermRecord> records;
    records.reserve(classes.size() * days);
    for (const QString& className : classes) {
        for (qint64 d = 0; d < days; ++d)
            records.append({className, startDate.addDays(d)});
    }
    return records;
}

bool BuildTermRecords(const QString& databasePath, const QStringList& classColumn, const QDate& startDate,
                      const QString& weekCountText, QString* error) {
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const double weekCount = WeekCountFromText(weekCountText);
    if (!ClassListFromColumn(classColumn).isEmpty()) {
        if (!startDate.isValid())
            return fail(QStringLiteral("起始日期无效"));
        if (IsWeekCountTooLarge(weekCountText))
            return fail(QStringLiteral("设置周数过大：%1").arg(weekCountText));
    }

    db::Connection connection;
    QString openError;
    if (!connection.Open(databasePath, QString(), &openError))
        return fail(openError);
    // A database made before the reports' index gets it here, the one moment its data grows by a term.
    // Without it everything works as before, only the reports are slower, so a failure stops nothing.
    EnsureAreaSumsIndex(connection);
    db::RecordSet records(&connection);
    // Opening on the whole table reads none of it: the record set only appends here.
    if (!records.Open(QStringLiteral("select * from 卫生 ")))
        return fail(records.LastError());
    for (const TermRecord& record : TermRecords(classColumn, startDate, weekCount)) {
        if (!records.Append() || !records.WriteText(ClassColumn, record.className) ||
            !records.WriteText(DateColumn, dates::DateText(record.date))) {
            const QString message = records.LastError();
            // Closing would keep the records stored so far; the build is all or nothing.
            if (connection.InTransaction())
                connection.Execute(QStringLiteral("rollback"));
            return fail(message);
        }
    }
    if (!records.Update())
        return fail(records.LastError());
    records.Close();
    connection.Close();
    return true;
}

} // namespace store
