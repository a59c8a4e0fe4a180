#include "store/database_schema.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/text/system_words.h"
#include "store/inspection_record.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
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
};

// What decides how a column stores and compares its values.
struct ColumnShape {
    QString name;
    QString declaredType;
    QString collation;
    QString defaultValue;
    bool notNull = false;
    int primaryKey = 0;
    // Generated columns are hidden: they cannot be written.
    int hidden = 0;
    bool operator==(const ColumnShape&) const = default;
};

struct Failure {
    QString words;
    db::ErrorKind kind;
};

Failure LastFailure(sqlite3* handle) {
    return {QString::fromUtf8(sqlite3_errmsg(handle)), db::ErrorKindOfCode(sqlite3_extended_errcode(handle))};
}

QString Text(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// Runs a query and hands each row to take; false, with SQLite's words, when a step fails.
template <typename Take>
bool ForEachRow(sqlite3* handle, const char* sql, const QString& parameter, Take take, Failure* failure) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK && !parameter.isNull()) {
        const QByteArray utf8 = parameter.toUtf8();
        rc = sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            take(statement);
    }
    if (rc != SQLITE_DONE && failure)
        *failure = LastFailure(handle);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

bool ReadSchema(sqlite3* handle, QList<SchemaObject>* objects, Failure* failure) {
    return ForEachRow(
        handle, "select type, name, tbl_name, coalesce(sql, '') from sqlite_master", QString(),
        [objects](sqlite3_stmt* row) {
            objects->append({Text(row, 0), Text(row, 1), Text(row, 2), Text(row, 3)});
        },
        failure);
}

bool ReadColumns(sqlite3* handle, QList<ColumnShape>* columns, Failure* failure) {
    const QByteArray table = InspectionTable.toUtf8();
    return ForEachRow(
        handle, "select name, type, \"notnull\", coalesce(dflt_value, ''), pk, hidden from pragma_table_xinfo(?)",
        InspectionTable,
        [&](sqlite3_stmt* row) {
            ColumnShape column{Text(row, 0),
                               Text(row, 1).toLower(),
                               QString(),
                               Text(row, 3),
                               sqlite3_column_int(row, 2) != 0,
                               sqlite3_column_int(row, 4),
                               sqlite3_column_int(row, 5)};
            const char* collation = nullptr;
            if (sqlite3_table_column_metadata(handle, "main", table.constData(), column.name.toUtf8().constData(),
                                              nullptr, &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
                collation)
                column.collation = QString::fromUtf8(collation).toLower();
            columns->append(column);
        },
        failure);
}

// The eighteen columns as the template's script makes them, read once from a database in memory.
const QList<ColumnShape>& TemplateColumns() {
    static QList<ColumnShape> columns;
    static std::once_flag made;
    std::call_once(made, [] {
        RegisterSchemaResource();
        QFile file(QStringLiteral(":/store/schema.sql"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray script = file.readAll();
        sqlite3* handle = nullptr;
        if (sqlite3_open(":memory:", &handle) == SQLITE_OK &&
            sqlite3_exec(handle, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            ReadColumns(handle, &columns, nullptr);
        sqlite3_close(handle);
    });
    return columns;
}

bool Fail(QString* error, const QString& message, db::ErrorKind* kind, db::ErrorKind failedKind) {
    if (error)
        *error = message;
    if (kind)
        *kind = failedKind;
    return false;
}

QString NotInspection(const QString& why) { return QStringLiteral("不是卫生检查数据库（%1）").arg(why); }

// The kind of a failure to look into the file: a lock held by another program, damage, a disk error,
// or a file that is no inspection database.
db::ErrorKind UnreadableKind(const Failure& failure) {
    switch (failure.kind) {
    case db::ErrorKind::Busy:
    case db::ErrorKind::Damaged:
    case db::ErrorKind::Disk:
        return failure.kind;
    default:
        return db::ErrorKind::Schema;
    }
}

// A reason the file cannot be looked into, in the words of its cause.
QString Unreadable(const Failure& failure) {
    switch (UnreadableKind(failure)) {
    case db::ErrorKind::Busy:
        return QStringLiteral("正被其他程序使用，现在无法读取") + text::SystemWordsLine(failure.words);
    case db::ErrorKind::Damaged:
    case db::ErrorKind::Disk:
        return QStringLiteral("已损坏，无法读取") + text::SystemWordsLine(failure.words);
    default:
        return NotInspection(QStringLiteral("无法读取其中的表")) + text::SystemWordsLine(failure.words);
    }
}

// What in the schema can change or hide stored scores; empty when nothing can. Indexes and other
// tables are harmless: the program relies on no index and reads no other table.
QString HarmfulObject(const QList<SchemaObject>& schema) {
    static const QRegularExpression check(QStringLiteral("\\bcheck\\s*\\("),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
    const SchemaObject* table = nullptr;
    for (const SchemaObject& object : schema) {
        if (object.type == QStringLiteral("trigger"))
            return QStringLiteral("其中含有触发器“%1”，它可能改动分数").arg(object.name);
        if (object.type == QStringLiteral("view"))
            return object.name == InspectionTable ? QStringLiteral("其中的“卫生”是视图而不是表")
                                                  : QStringLiteral("其中含有视图“%1”").arg(object.name);
        if (object.type == QStringLiteral("table") && object.name == InspectionTable)
            table = &object;
    }
    if (!table)
        return QStringLiteral("其中没有表“卫生”");
    if (table->sql.simplified().startsWith(QStringLiteral("create virtual"), Qt::CaseInsensitive))
        return QStringLiteral("其中的“卫生”是虚拟表而不是普通的表");
    // A check refuses scores the sheet stores, a unique index the second record that a rebuild
    // keeping the old data adds for a class and day.
    if (table->sql.contains(check))
        return QStringLiteral("表“卫生”带有限制分数的检查条件");
    return QString();
}

QString ColumnDifference(const QList<ColumnShape>& found) {
    for (const ColumnShape& expected : TemplateColumns()) {
        const auto same = std::find_if(found.begin(), found.end(),
                                       [&](const ColumnShape& column) { return column.name == expected.name; });
        if (same == found.end())
            return QStringLiteral("表“卫生”缺少列“%1”").arg(expected.name);
        if (!(*same == expected))
            return QStringLiteral("表“卫生”的列“%1”与空白数据库的不同").arg(expected.name);
    }
    return QString();
}

// Rows of a table without rowid come back in key order, not in the order they were added, and an
// index that allows one record per key refuses a rebuild that keeps the old records.
bool ReadStorageDifference(sqlite3* handle, QString* difference, Failure* failure) {
    bool withoutRowid = false;
    QString unique;
    const bool read =
        ForEachRow(
            handle, "select wr from pragma_table_list where schema = 'main' and name = ?", InspectionTable,
            [&](sqlite3_stmt* row) { withoutRowid = withoutRowid || sqlite3_column_int(row, 0) != 0; }, failure) &&
        ForEachRow(
            handle, "select name from pragma_index_list(?) where \"unique\" = 1 and origin != 'pk'", InspectionTable,
            [&](sqlite3_stmt* row) { unique = Text(row, 0); }, failure);
    if (withoutRowid)
        *difference = QStringLiteral("其中的“卫生”是无行号（WITHOUT ROWID）表，记录的次序会改变");
    else if (!unique.isEmpty())
        *difference = QStringLiteral("其中的唯一索引“%1”不允许同一班级同一天有两条记录").arg(unique);
    return read;
}

} // namespace

bool HasInspectionSchema(db::Connection& connection, QString* error, db::ErrorKind* kind) {
    if (!connection.IsOpen())
        return Fail(error, NotInspection(QStringLiteral("无法打开")), kind, db::ErrorKind::Other);
    if (TemplateColumns().size() != RecordColumns().size())
        return Fail(error, QStringLiteral("程序内的空白数据库结构无法读取"), kind, db::ErrorKind::Other);
    sqlite3* handle = connection.Handle();
    QList<SchemaObject> schema;
    Failure failure;
    if (!ReadSchema(handle, &schema, &failure))
        return Fail(error, Unreadable(failure), kind, UnreadableKind(failure));
    QString difference = HarmfulObject(schema);
    if (!difference.isEmpty())
        return Fail(error, NotInspection(difference), kind, db::ErrorKind::Schema);
    QList<ColumnShape> columns;
    if (!ReadColumns(handle, &columns, &failure) || !ReadStorageDifference(handle, &difference, &failure))
        return Fail(error, Unreadable(failure), kind, UnreadableKind(failure));
    if (difference.isEmpty())
        difference = ColumnDifference(columns);
    return difference.isEmpty() || Fail(error, NotInspection(difference), kind, db::ErrorKind::Schema);
}

bool IsSoundInspectionDatabase(db::Connection& connection, QString* error, db::ErrorKind* kind) {
    if (!HasInspectionSchema(connection, error, kind))
        return false;
    // The schema sits at the file's start; a damaged or cut-off file shows only in the pages further on.
    QStringList problems;
    Failure failure;
    if (!ForEachRow(
            connection.Handle(), "pragma quick_check", QString(), [&](sqlite3_stmt* row) { problems << Text(row, 0); },
            &failure))
        return Fail(error, Unreadable(failure), kind, UnreadableKind(failure));
    if (problems == QStringList{QStringLiteral("ok")})
        return true;
    return Fail(error, QStringLiteral("已损坏（数据库检查发现错误）") + text::SystemWordsLine(problems.value(0)), kind,
                db::ErrorKind::Damaged);
}

} // namespace store
