#include "store/term_build.h"

#include "platform/dates/dates.h"
#include "platform/db/connection.h"
#include "platform/db/record_set.h"
#include "platform/text/system_words.h"
#include "store/area_sums_index.h"
#include "store/database_failure.h"
#include "store/database_files.h"
#include "store/database_schema.h"
#include "store/inspection_record.h"

#include <QFileInfo>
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

QString TermInputError(const QStringList& classColumn, const QDate& startDate, const QString& weekCountText) {
    // Without a class no record is built, so nothing else is looked at.
    if (ClassListFromColumn(classColumn).isEmpty())
        return QString();
    if (!startDate.isValid())
        return QStringLiteral("起始日期不是有效的日期，请先填写起始日期");
    if (IsWeekCountTooLarge(weekCountText))
        return QStringLiteral("设置周数过大：%1").arg(weekCountText);
    // The database keeps a day as the text YYYY-MM-DD: four-digit years only.
    const QDate lastDay = startDate.addDays(TermDayCount(WeekCountFromText(weekCountText)) - 1);
    if (startDate.year() < 1 || !lastDay.isValid() || lastDay.year() > 9999)
        return QStringLiteral("学期的最后一天超出了可用的日期范围（最晚到 9999年12月31日）");
    return QString();
}

bool BuildTermRecords(const QString& databasePath, const QStringList& classColumn, const QDate& startDate,
                      const QString& weekCountText, QString* error) {
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const QString refused = TermInputError(classColumn, startDate, weekCountText);
    if (!refused.isEmpty())
        return fail(refused);
    const QString name = QFileInfo(databasePath).fileName();
    if (!QFileInfo(databasePath).isFile())
        return fail(QStringLiteral("找不到数据库文件 %1").arg(name));

    db::Connection connection;
    QString detail;
    if (!connection.Open(databasePath, QString(), &detail))
        return fail(QStringLiteral("无法打开数据库 %1").arg(name) + text::SystemWordsLine(detail));
    // Records appended to a foreign table (or through its triggers) would be lost or do harm.
    if (!HasInspectionSchema(connection, &detail))
        return fail(name + QStringLiteral(" ") + detail);
    // A database made before the reports' index gets it here, the one moment its data grows by a term.
    // Without it everything works as before, only the reports are slower, so a failure stops nothing.
    EnsureAreaSumsIndex(connection);
    db::RecordSet records(&connection);
    // Opening on the whole table reads none of it: the record set only appends here.
    if (!records.Open(QStringLiteral("select * from 卫生 ")))
        return fail(QStringLiteral("无法打开表“卫生”") + text::SystemWordsLine(records.LastError()));
    auto failedWrite = [&](const QString& what) {
        const QString message =
            QStringLiteral("%1：%2").arg(what, DatabaseFailureText(records.LastErrorKind())) +
            text::SystemWordsLine(records.LastError());
        // Closing would keep the records stored so far; the build is all or nothing.
        if (connection.InTransaction())
            connection.Execute(QStringLiteral("rollback"));
        return fail(message);
    };
    const double weekCount = WeekCountFromText(weekCountText);
    for (const TermRecord& record : TermRecords(classColumn, startDate, weekCount)) {
        if (!records.Append() || !records.WriteText(ClassColumn, record.className) ||
            !records.WriteText(DateColumn, dates::DateText(record.date)))
            return failedWrite(QStringLiteral("写入新记录失败"));
    }
    if (!records.Update())
        return failedWrite(QStringLiteral("保存新记录失败"));
    records.Close();
    connection.Close();
    return true;
}

bool BuildTermOnTemplate(const QString& templatePath, const QString& databasePath, const QStringList& classColumn,
                         const QDate& startDate, const QString& weekCountText, QString* error) {
    const QString refused = TermInputError(classColumn, startDate, weekCountText);
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    return CopyTemplateOverDatabase(templatePath, databasePath, error, [&](const QString& copyPath, QString* reason) {
        return BuildTermRecords(copyPath, classColumn, startDate, weekCountText, reason);
    });
}

} // namespace store
