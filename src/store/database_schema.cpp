#include "store/database_schema.h"

#include "platform/db/connection.h"
#include "platform/text/system_words.h"
#include "store/area_sums_index.h"
#include "store/inspection_record.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <mutex>
#include <sqlite3.h>

// The template's schema is compiled into this static library; its resource is registered by hand,
// from outside any namespace, before the first lookup.
static void RegisterSchemaResource() { Q_INIT_RESOURCE(template_schema); }

namespace store {

namespace {

struct SchemaObject {
    QString type;
    QString name;
    QString table;
    QString sql;
    bool operator==(const SchemaObject&) const = default;
};

// The statement text as SQLite keeps it, with blanks and letter case that do not change its
// meaning evened out.
QString NormalisedSql(const QString& sql) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression aroundPunctuation(QStringLiteral("\\s*([(),;])\\s*"));
    QString text = sql.simplified().replace(blanks, QStringLiteral(" "));
    text.replace(aroundPunctuation, QStringLiteral("\\1"));
    while (text.endsWith(u';'))
        text.chop(1);
    return text.toLower();
}

// Every object of the schema but SQLite's statistics tables, which ANALYZE may add to any file.
bool ReadSchema(sqlite3* handle, QList<SchemaObject>* objects, QString* error) {
    sqlite3_stmt* statement = nullptr;
    const char* sql = "select type, name, tbl_name, coalesce(sql, '') from sqlite_master "
                      "where not (type = 'table' and name like 'sqlite\\_stat%' escape '\\') order by type, name";
    int rc = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            auto text = [statement](int column) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
            };
            objects->append({text(0), text(1), text(2), NormalisedSql(text(3))});
        }
    }
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE)
        return true;
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
    return false;
}

// The schema that a script creates in an empty database in memory.
QList<SchemaObject> SchemaMadeBy(const QByteArray& script) {
    QList<SchemaObject> schema;
    sqlite3* handle = nullptr;
    if (sqlite3_open(":memory:", &handle) == SQLITE_OK &&
        sqlite3_exec(handle, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        ReadSchema(handle, &schema, nullptr);
    sqlite3_close(handle);
    return schema;
}

// The schemas an inspection database may have: the template's own, and the template's of earlier
// builds, which kept a plain (班级, 日期) index where the area sums index stands now. Made once.
const QList<QList<SchemaObject>>& KnownSchemas() {
    static QList<QList<SchemaObject>> schemas;
    static std::once_flag made;
    std::call_once(made, [] {
        RegisterSchemaResource();
        QFile file(QStringLiteral(":/store/schema.sql"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray script = file.readAll();
        const QList<SchemaObject> current = SchemaMadeBy(script);
        if (current.isEmpty())
            return;
        schemas.append(current);
        const QString earlierIndex = QStringLiteral(";DROP INDEX %1;CREATE INDEX %2 ON 卫生 (班级, 日期);")
                                         .arg(AreaSumsIndexName, ClassDateIndexName);
        const QList<SchemaObject> earlier = SchemaMadeBy(script + earlierIndex.toUtf8());
        if (!earlier.isEmpty())
            schemas.append(earlier);
    });
    return schemas;
}

bool Fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

QString Difference(const QList<SchemaObject>& found) {
    const SchemaObject* table = nullptr;
    for (const SchemaObject& object : found) {
        if (object.name == InspectionTable)
            table = &object;
    }
    if (!table)
        return QStringLiteral("其中没有表“卫生”");
    if (table->type == QStringLiteral("view"))
        return QStringLiteral("其中的“卫生”是视图而不是表");
    for (const SchemaObject& object : found) {
        if (object.type == QStringLiteral("trigger"))
            return QStringLiteral("其中含有触发器“%1”").arg(object.name);
        if (object.type == QStringLiteral("view"))
            return QStringLiteral("其中含有视图“%1”").arg(object.name);
    }
    return QStringLiteral("其中的表或索引与空白数据库不同");
}

} // namespace

bool HasInspectionSchema(db::Connection& connection, QString* error) {
    const QString notInspection = QStringLiteral("不是卫生检查数据库");
    if (!connection.IsOpen())
        return Fail(error, notInspection);
    QList<SchemaObject> found;
    QString detail;
    if (!ReadSchema(connection.Handle(), &found, &detail))
        return Fail(error, notInspection + text::SystemWordsLine(detail));
    if (KnownSchemas().isEmpty())
        return Fail(error, QStringLiteral("程序内的空白数据库结构无法读取"));
    if (!KnownSchemas().contains(found))
        return Fail(error, notInspection + QStringLiteral("：") + Difference(found));
    return true;
}

bool IsSoundInspectionDatabase(db::Connection& connection, QString* error) {
    if (!HasInspectionSchema(connection, error))
        return false;
    // The schema sits at the file's start; a cut-off copy shows only in the pages further on.
    sqlite3_stmt* statement = nullptr;
    bool sound =
        sqlite3_prepare_v2(connection.Handle(), "pragma quick_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW &&
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == QStringLiteral("ok");
    sqlite3_finalize(statement);
    return sound || Fail(error, QStringLiteral("数据库文件已损坏"));
}

} // namespace store
