/*
 * Builds the area sums index from one shared list of expressions and puts it in place of the plain
 * one when sqlite_master lists no index of its name.
 */
#include "store/area_sums_index.h"

#include "platform/db/connection.h"
#include "platform/db/prepared_query.h"
#include "platform/db/sql_text.h"

namespace store {

QStringList AreaSumExpressions() {
    return {QStringLiteral("走廊男+地面男+被子男+盆鞋男+纪男"), QStringLiteral("走廊女+地面女+被子女+盆鞋女+纪女"),
            QStringLiteral("走廊教+地面教+天花板+门窗+桌凳"), QStringLiteral("卫生区")};
}

QString AreaSumsIndexSql() {
    QStringList columns{QStringLiteral("班级"), QStringLiteral("日期")};
    // The three sums go in parentheses and the bare column 卫生区 does not, giving (班级, 日期, (…), (…),
    // (…), 卫生区).
    for (const QString& expression : AreaSumExpressions())
        columns << (expression.contains(QLatin1Char('+')) ? QLatin1Char('(') + expression + QLatin1Char(')')
                                                          : expression);
    return QStringLiteral("CREATE INDEX %1 ON 卫生 (%2)").arg(AreaSumsIndexName, columns.join(QStringLiteral(", ")));
}

bool EnsureAreaSumsIndex(db::Connection& connection, QString* error) {
    // Only the name is looked up, so changed expressions would not reach a database that already
    // has an index so named.
    db::PreparedQuery lookup(connection, QStringLiteral("select 1 from sqlite_master where type='index' and name=?"));
    QVariantList found;
    if (!lookup.FirstRow({AreaSumsIndexName}, &found)) {
        if (error)
            *error = lookup.LastError();
        return false;
    }
    // A failed lookup has returned above; an empty row here means the index is absent.
    if (!found.isEmpty())
        return true;
    // Dropping first lets the new index take the old one's pages, so the file grows by the difference.
    return connection.ExecuteInTransaction(
        {QStringLiteral("DROP INDEX IF EXISTS ") + db::QuoteIdentifier(ClassDateIndexName), AreaSumsIndexSql()}, error);
}

} // namespace store
