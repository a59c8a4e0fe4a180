#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QString>

// Appends bare inspection records (date and class only) straight into a database file.
inline bool InsertInspectionRows(const QString& databasePath, const QString& className, const QDate& first, int days) {
    db::Connection connection;
    if (!connection.Open(databasePath, QString()))
        return false;
    bool ok = connection.Execute(QStringLiteral("BEGIN"));
    for (int d = 0; d < days && ok; ++d)
        ok = connection.Execute(QStringLiteral("INSERT INTO 卫生 (日期, 班级) VALUES (?, ?)"),
                                {first.addDays(d).toString(Qt::ISODate), className});
    return ok && connection.Execute(QStringLiteral("COMMIT"));
}
