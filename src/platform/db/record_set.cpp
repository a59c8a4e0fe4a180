/*
 * Reads a select row by row into memory and writes edits back by rowid, one record at a time.
 * Open() prepares the select; moves and reads then pull rows through Current() and FetchUpTo()
 * into a cache that stays until the result is dropped. WriteText() only queues converted values.
 * StorePending() turns the queue into one INSERT or UPDATE when the record set moves, appends or
 * updates, inside a transaction that belongs to the connection. An SQL error goes through Fail(),
 * which rolls back and closes, while Refuse() reports a bad request and leaves result and queue
 * alone.
 */
#include "platform/db/record_set.h"

#include "platform/db/connection.h"
#include "platform/db/sql_statement.h"
#include "platform/db/sql_text.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

namespace db {

namespace {

enum class ColumnKind { Text, Number, Date };

// SQLite's own affinity rules decide number against text; DATE is our marker for a date column.
ColumnKind KindOfDeclaredType(const QString& declared) {
    // DATE is looked for first, so "DATE TEXT" is a date column although it also names TEXT.
    // "REAL" matches none of the names and ends as a number; an empty type counts as text.
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("DATE")))
        return ColumnKind::Date;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("BLOB")) || type.isEmpty())
        return ColumnKind::Text;
    return ColumnKind::Number;
}

QString NumberText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// An invalid QVariant, which stands for NULL, gives a null text. Doubles go through NumberText()
// and bytes are read as UTF-8.
QString ValueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
        return NumberText(value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// Reads the digits at text[*i] as a number of at most maxDigits digits; false when there is none.
bool ReadNumberAt(const QString& text, qsizetype* i, int maxDigits, int* number) {
    int digits = 0;
    *number = 0;
    // *i stops behind the last digit taken, so the caller can look at the separator there. With
    // maxDigits 2, "041" gives 4 and leaves the 1 unread.
    while (*i < text.size() && digits < maxDigits && text[*i] >= QLatin1Char('0') && text[*i] <= QLatin1Char('9')) {
        *number = *number * 10 + (text[*i].unicode() - '0');
        ++*i;
        ++digits;
    }
    return digits > 0;
}

// "2017-09-04", "2017-9-4" (a time of day after it is ignored) or a DateText "2017年9月4日". Parsed by
// hand: the term build converts every record's date, and this is its hottest text work.
bool ParseDateParts(const QString& text, int* year, int* month, int* day) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (!ReadNumberAt(text, &i, 4, year) || i >= text.size())
        return false;
    // The first separator fixes the form for the rest: "2017-9-4" reads 2017, sees the dash, and
    // from then on a 月 in place of the second dash is refused.
    const bool dashed = text[i] == QLatin1Char('-');
    if (!dashed && text[i] != QChar(u'年'))
        return false;
    ++i;
    if (!ReadNumberAt(text, &i, 2, month) || i >= text.size() || text[i] != (dashed ? QChar(u'-') : QChar(u'月')))
        return false;
    ++i;
    if (!ReadNumberAt(text, &i, 2, day))
        return false;
    if (dashed) {
        // Only the end, a blank or a T may follow the day, so "2017-09-04 08:30" passes while
        // "2017-09-041" stops at the last 1.
        if (i < text.size() && text[i] != QLatin1Char(' ') && text[i] != QLatin1Char('T'))
            return false;
    } else {
        if (i >= text.size() || text[i] != QChar(u'日'))
            return false;
        ++i;
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i != text.size())
            return false;
    }
    // Digits in the right places do not make a date yet: 2017-2-30 gets this far and is refused
    // here. On false the three numbers may already be overwritten, so callers use them only after
    // true.
    return QDate::isValid(*year, *month, *day);
}

QDate DateFromText(const QString& text) {
    int year, month, day;
    return ParseDateParts(text, &year, &month, &day) ? QDate(year, month, day) : QDate();
}

// QDate::toString(Qt::ISODate) goes through a printf; this is the same text, made directly.
QString IsoDateText(int year, int month, int day) {
    // ParseDateParts() reads at most four digits for the year and two each for month and day, so
    // ten characters are enough: 2017, 9, 4 becomes "2017-09-04". The array has no closing zero,
    // hence the explicit length below.
    const char text[10] = {char('0' + year / 1000 % 10),
                           char('0' + year / 100 % 10),
                           char('0' + year / 10 % 10),
                           char('0' + year % 10),
                           '-',
                           char('0' + month / 10),
                           char('0' + month % 10),
                           '-',
                           char('0' + day / 10),
                           char('0' + day % 10)};
    return QString::fromLatin1(text, 10);
}

// The value a written text gives a column of the kind; an invalid QVariant when it is refused.
QVariant ConvertForColumn(ColumnKind kind, const QString& text, QString* error) {
    switch (kind) {
    case ColumnKind::Number: {
        bool ok = false;
        const double number = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok || !std::isfinite(number)) {
            *error = QStringLiteral("\"%1\" is not a number").arg(text);
            return {};
        }
        return QVariant(number);
    }
    case ColumnKind::Date: {
        int year, month, day;
        if (!ParseDateParts(text, &year, &month, &day)) {
            *error = QStringLiteral("\"%1\" is not a date").arg(text);
            return {};
        }
        return QVariant(IsoDateText(year, month, day));
    }
    case ColumnKind::Text:
        break;
    }
    // A null QString would be bound as NULL; an empty text stays an empty text.
    return QVariant(text.isNull() ? QStringLiteral("") : text);
}

} // namespace

// One record held in memory, its values in the order of the select's columns. The rowid is kept
// apart from them, so field positions do not shift.
struct RecordSet::Row {
    // 0 for an appended record not stored yet.
    qint64 rowid = 0;
    QVector<QVariant> values;
};

// What belongs to one opened result, together with the last error. DropResult() ends the result
// but leaves the error, so the reason outlives the closing.
struct RecordSet::State {
    bool open = false;
    SqlStatement select;
    // True until Open() has a select to read from, so FetchUpTo() does not step a statement that
    // is not there.
    bool selectDone = true;
    // Written through by rowid: the last result column of the select is the hidden rowid.
    bool writable = false;
    QString table;
    QStringList columnNames;
    QHash<QString, int> columnIndex;
    QVector<ColumnKind> kinds;
    // Whether a result column is a column of the table, which a write can go to.
    QVector<bool> tableColumn;

    std::vector<Row> rows;
    // Index into rows, from 0; it equals rows.size() once Next() has passed the last record. It
    // has no meaning while appending or pastEnd is set.
    int position = 0;
    bool pastEnd = false;
    bool appending = false;
    Row appended;

    // Edits of the current record not stored yet, in the order written; at most one per column.
    std::vector<std::pair<int, QVariant>> pending;
    // Prepared INSERT and UPDATE statements, by the columns they write, reused record after record.
    std::unordered_map<std::string, std::unique_ptr<SqlStatement>> writers;
    // The writer used last and what it writes: a build or a save writes the same columns every time.
    SqlStatement* lastWriter = nullptr;
    bool lastWriterInserts = false;
    std::vector<int> lastWriterColumns;
    QString lastError;
    ErrorKind lastKind = ErrorKind::None;
};

RecordSet::RecordSet(Connection* connection) : m_state(std::make_unique<State>()) { Bind(connection); }

RecordSet::~RecordSet() {
    Close();
    if (m_connection)
        m_connection->Detach(this);
}

// Close() comes first because it commits on the connection still bound; once the pointer has
// changed, the writes stored there could no longer be committed from here.
void RecordSet::Bind(Connection* connection) {
    Close();
    if (m_connection)
        m_connection->Detach(this);
    m_connection = connection;
    if (m_connection)
        m_connection->Attach(this);
}

bool RecordSet::IsLive() const { return m_state->open && m_connection && m_connection->IsOpen(); }

void RecordSet::DropResult() {
    State& s = *m_state;
    s.select.Finalize();
    // lastWriter points at a statement that writers owns, so the two must go together; otherwise
    // StorePending() could reuse a destroyed statement.
    s.writers.clear();
    s.lastWriter = nullptr;
    s.lastWriterColumns.clear();
    s.rows.clear();
    s.pending.clear();
    s.columnNames.clear();
    s.columnIndex.clear();
    s.kinds.clear();
    s.tableColumn.clear();
    s.appended = Row{};
    s.appending = false;
    s.pastEnd = false;
    s.position = 0;
    s.selectDone = true;
    s.writable = false;
    s.open = false;
}

bool RecordSet::Fail(const QString& message) {
    // Read before the rollback below replaces the connection's last result.
    const ErrorKind kind = m_connection && m_connection->Handle()
                               ? FailureKindOfCode(sqlite3_extended_errcode(m_connection->Handle()))
                               : ErrorKind::Other;
    return Fail(message, kind);
}

bool RecordSet::Fail(const QString& message, ErrorKind kind) {
    // A failure part-way through a save or a build leaves nothing of it behind.
    Discard();
    m_state->lastError = message;
    m_state->lastKind = kind;
    return false;
}

// Rows, queued edits and the open transaction stay as they are, so work can go on after a refused
// value. The kind stays set until the next Open(), so Failed() is true after a refusal too.
bool RecordSet::Refuse(const QString& message, ErrorKind kind) {
    m_state->lastError = message;
    m_state->lastKind = kind;
    return false;
}

void RecordSet::Discard() {
    // ROLLBACK outside a transaction is itself an error, and SQLite may already have rolled back
    // by itself, for instance when the disk is full.
    if (m_connection && m_connection->InTransaction())
        sqlite3_exec(m_connection->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    DropResult();
}

bool RecordSet::RefuseClosed() {
    // After a failure the record set is closed; the error that closed it is the one worth telling.
    if (m_state->lastError.isEmpty())
        Refuse(QStringLiteral("the record set is not open"), ErrorKind::Other);
    return false;
}

bool RecordSet::Open(const QString& sql, const QVariantList& parameters) {
    // Commits what the earlier result has stored and puts position, flags and caches back to their
    // start, which the rest of this method relies on.
    Close();
    State& s = *m_state;
    s.lastError.clear();
    s.lastKind = ErrorKind::None;
    if (!m_connection || !m_connection->IsOpen())
        return Fail(QStringLiteral("the connection is not open"), ErrorKind::Other);
    sqlite3* handle = m_connection->Handle();

    const QString translated = TranslateSql(sql);
    SimpleSelect simple;
    QString error;
    // With a simple select, "select a, b from t where c=? order by a" becomes "select a, b, rowid
    // from t where c=? order by a, rowid". The parts keep their order, so parameters are bound in
    // the same sequence in either text.
    if (ParseSimpleSelect(translated, &simple)) {
        // The rowid goes last so that field positions stay those of the select as written.
        QString rewritten = QStringLiteral("select ") + simple.columns + QStringLiteral(", rowid from ") + simple.table;
        if (!simple.condition.isEmpty())
            rewritten += QStringLiteral(" where ") + simple.condition;
        rewritten +=
            QStringLiteral(" order by ") +
            (simple.ordering.isEmpty() ? QStringLiteral("rowid") : simple.ordering + QStringLiteral(", rowid"));
        // A view or a table without rowid has none to order and write by: it is read as written.
        s.writable = s.select.Prepare(handle, rewritten, &error);
    }
    if (!s.writable && !s.select.Prepare(handle, translated, &error))
        return Fail(error);
    if (!s.select.BindAll(parameters, &error))
        return Fail(error);

    sqlite3_stmt* statement = s.select.Get();
    // The hidden rowid is not counted: "select a, b from t" yields three result columns when
    // writable, columnCount is 2, and FetchUpTo() finds the rowid at index 2.
    const int columnCount = sqlite3_column_count(statement) - (s.writable ? 1 : 0);
    if (columnCount <= 0) {
        // Not a query: it runs now and leaves an empty record set.
        int rc;
        while ((rc = s.select.Step()) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            return Fail(QString::fromUtf8(sqlite3_errmsg(handle)));
        s.select.Finalize();
        // rows is empty and selectDone is still true, so a read after this finds no record and
        // steps nothing.
        s.open = true;
        return true;
    }

    for (int i = 0; i < columnCount; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
        s.columnNames << name;
        // Of two columns with the same name the first wins; the later one is reached by its
        // position through ReadTextAt(). The lower-case entry lets a field be found whatever its
        // case.
        if (!s.columnIndex.contains(name))
            s.columnIndex.insert(name, i);
        if (!s.columnIndex.contains(name.toLower()))
            s.columnIndex.insert(name.toLower(), i);
    }
    s.kinds = QVector<ColumnKind>(columnCount, ColumnKind::Text);
    s.tableColumn = QVector<bool>(columnCount, false);
    if (s.writable) {
        s.table = simple.table;
        QHash<QString, ColumnKind> tableKinds;
        SqlStatement info;
        // The table name is bound as a value here, so it takes tableName, while the statements
        // that name the table in their SQL use table.
        if (!info.Prepare(handle, QStringLiteral("select name, type from pragma_table_info(?)"), &error) ||
            !info.Bind(1, simple.tableName, &error))
            return Fail(error);
        int rc;
        while ((rc = info.Step()) == SQLITE_ROW)
            tableKinds.insert(ValueText(info.ColumnValue(0)).toLower(),
                              KindOfDeclaredType(ValueText(info.ColumnValue(1))));
        // Without the column types a write would store a date as typed instead of as its ISO text.
        if (rc != SQLITE_DONE)
            return Fail(QString::fromUtf8(sqlite3_errmsg(handle)));
        // A result column that is no column of the table, such as a computed "a*2", keeps
        // tableColumn false, and WriteText() refuses it.
        for (int i = 0; i < columnCount; ++i) {
            const auto kind = tableKinds.constFind(s.columnNames[i].toLower());
            s.tableColumn[i] = kind != tableKinds.constEnd();
            if (s.tableColumn[i])
                s.kinds[i] = kind.value();
        }
    }
    // No row has been read yet. Position 0 already names the first record, and the first call of
    // Current() fetches it.
    s.selectDone = false;
    s.open = true;
    return true;
}

void RecordSet::Close() {
    // The queued edit is cleared before the commit, so only records that moves have already stored
    // are kept. If the commit fails, Fail() has rolled back and dropped the result, and dropping
    // it once more does no harm.
    if (IsLive() && m_connection->InTransaction()) {
        m_state->pending.clear();
        Commit();
    }
    DropResult();
}

bool RecordSet::IsOpen() const { return IsLive(); }

bool RecordSet::FetchUpTo(int index) {
    State& s = *m_state;
    // Steps only as far as needed: with 3 rows held, index 2 reads nothing and index 3 steps once.
    // True does not promise that the row exists, since the select may end earlier; the caller
    // compares with rows.size().
    while (int(s.rows.size()) <= index && !s.selectDone) {
        const int rc = s.select.Step();
        if (rc == SQLITE_ROW) {
            sqlite3_stmt* statement = s.select.Get();
            Row row;
            const int count = int(s.columnNames.size());
            row.values.reserve(count);
            for (int i = 0; i < count; ++i)
                row.values.append(s.select.ColumnValue(i));
            if (s.writable)
                row.rowid = sqlite3_column_int64(statement, count);
            s.rows.push_back(std::move(row));
        } else if (rc == SQLITE_DONE) {
            s.selectDone = true;
            // Releases the read lock at once.
            s.select.Finalize();
        } else {
            return Fail(QString::fromUtf8(sqlite3_errmsg(m_connection->Handle())));
        }
    }
    return true;
}

// The pointer is good only until the next fetch, which may move the rows in memory, or until the
// result is dropped. Null means no connection, no open result, the end, or a read that failed.
RecordSet::Row* RecordSet::Current() {
    State& s = *m_state;
    if (!IsLive() || s.pastEnd)
        return nullptr;
    if (s.appending)
        return &s.appended;
    if (!FetchUpTo(s.position) || s.position >= int(s.rows.size()))
        return nullptr;
    return &s.rows[s.position];
}

// Reading fetches on demand, so even the const readers can fill the cache, and a failing fetch in
// one of them closes the record set.
const RecordSet::Row* RecordSet::Current() const { return const_cast<RecordSet*>(this)->Current(); }

// Reads the rows still outstanding without moving the position. An appended record is not counted,
// and a read that fails gives 0.
int RecordSet::RecordCount() const {
    if (!IsLive())
        return 0;
    auto* self = const_cast<RecordSet*>(this);
    if (!self->FetchUpTo(std::numeric_limits<int>::max() - 1))
        return 0;
    return int(m_state->rows.size());
}

bool RecordSet::IsEof() const { return Current() == nullptr; }

bool RecordSet::First() {
    if (!IsLive())
        return false;
    // Queued edits carry no record of their own, only columns; they have to be stored before the
    // position changes, or they would land on another record.
    if (!StorePending())
        return false;
    State& s = *m_state;
    s.appending = false;
    s.pastEnd = false;
    s.position = 0;
    return Current() != nullptr;
}

bool RecordSet::Next() {
    if (!IsLive())
        return false;
    if (!StorePending())
        return false;
    State& s = *m_state;
    if (s.appending) {
        // An appended record has no place among the selected ones: after it comes the end.
        s.appending = false;
        s.pastEnd = true;
        return false;
    }
    // Standing at the end already, the position is not raised again. With two records it goes 0,
    // 1, 2, and further calls leave it at 2.
    if (Current() == nullptr)
        return false;
    ++s.position;
    return Current() != nullptr;
}

int RecordSet::ColumnIndex(const QString& field) const {
    const State& s = *m_state;
    auto it = s.columnIndex.constFind(field);
    if (it == s.columnIndex.constEnd())
        it = s.columnIndex.constFind(field.toLower());
    return it == s.columnIndex.constEnd() ? -1 : it.value();
}

// A queued edit is seen before it is stored: after "9.50" is written to a number column, a read
// gives 9.5. An unknown field (column -1) or a missing record gives an invalid value, just as NULL
// does, and sets no error.
QVariant RecordSet::ValueAt(int column) const {
    const Row* row = Current();
    if (!row || column < 0)
        return {};
    for (const auto& [index, value] : m_state->pending) {
        if (index == column)
            return value;
    }
    return column < row->values.size() ? row->values[column] : QVariant();
}

QString RecordSet::ReadText(const QString& field) const { return ValueText(ValueAt(ColumnIndex(field))); }

// Numbers come back directly, and a text is converted if it reads as a number. Everything else,
// NULL and unknown fields included, gives 0, so IsNull() is needed to tell a stored 0 from
// nothing.
double RecordSet::ReadNumber(const QString& field) const {
    const QVariant value = ValueAt(ColumnIndex(field));
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Double:
    case QMetaType::LongLong:
        return value.toDouble();
    default: {
        bool ok = false;
        const double number = QLocale::c().toDouble(ValueText(value).trimmed(), &ok);
        return ok ? number : 0;
    }
    }
}

// Understands the same date forms as a write does, so a column that holds "2017年9月4日" still gives
// a date; a text that is none gives an invalid one.
QDate RecordSet::ReadDate(const QString& field) const {
    const QVariant value = ValueAt(ColumnIndex(field));
    if (!value.isValid())
        return {};
    return DateFromText(ValueText(value));
}

bool RecordSet::IsNull(const QString& field) const { return !ValueAt(ColumnIndex(field)).isValid(); }

// Positions count from 0 in the order of the select. The hidden rowid cannot be reached this way,
// because columnNames does not list it.
QString RecordSet::ReadTextAt(int position) const {
    if (position >= m_state->columnNames.size())
        return {};
    return ValueText(ValueAt(position));
}

bool RecordSet::WriteText(const QString& field, const QString& text) {
    State& s = *m_state;
    if (!IsLive()) {
        return RefuseClosed();
    }
    if (!s.writable) {
        return Refuse(QStringLiteral("the record set cannot be written"), ErrorKind::Schema);
    }
    const int column = ColumnIndex(field);
    if (column < 0) {
        return Refuse(QStringLiteral("no field %1").arg(field), ErrorKind::Schema);
    }
    if (!s.tableColumn[column]) {
        return Refuse(QStringLiteral("the field %1 is no column of the table").arg(field), ErrorKind::Schema);
    }
    if (!Current()) {
        return Refuse(QStringLiteral("there is no current record"), ErrorKind::Other);
    }
    QString error;
    // Conversion happens before the queue is touched, so a refused text leaves an earlier edit of
    // the same field in place.
    QVariant value = ConvertForColumn(s.kinds[column], text, &error);
    if (!value.isValid())
        return Refuse(error, ErrorKind::Refused);
    // A second write to a field replaces the value where it stands. The order of the columns stays
    // the same, and with it the prepared statement that fits them.
    for (auto& [index, held] : s.pending) {
        if (index == column) {
            held = std::move(value);
            return true;
        }
    }
    s.pending.emplace_back(column, std::move(value));
    return true;
}

bool RecordSet::Append() {
    State& s = *m_state;
    if (!IsLive()) {
        return RefuseClosed();
    }
    if (!s.writable) {
        return Refuse(QStringLiteral("the record set cannot be written"), ErrorKind::Schema);
    }
    // Two calls in a row therefore store an empty record for the first one.
    if (!StorePending())
        return false;
    s.appending = true;
    s.pastEnd = false;
    s.appended.rowid = 0;
    // One invalid value per column, so unwritten fields read as NULL. Defaults that the database
    // fills in on insert are not read back into this row.
    s.appended.values = QVector<QVariant>(s.columnNames.size());
    return true;
}

// The transaction is the connection's, so a call while one is open joins it. IMMEDIATE takes the
// write lock at once: a lock held elsewhere shows here, before any record has been written.
bool RecordSet::BeginTransaction() {
    if (m_connection->InTransaction())
        return true;
    char* message = nullptr;
    if (sqlite3_exec(m_connection->Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, &message) != SQLITE_OK) {
        const QString error = QString::fromUtf8(message);
        sqlite3_free(message);
        return Fail(error);
    }
    return true;
}

// Without a transaction there is nothing to do and that counts as success, so Update() on an
// unchanged record set returns true.
bool RecordSet::Commit() {
    if (!m_connection->InTransaction())
        return true;
    char* message = nullptr;
    if (sqlite3_exec(m_connection->Handle(), "COMMIT", nullptr, nullptr, &message) != SQLITE_OK) {
        const QString error = QString::fromUtf8(message);
        sqlite3_free(message);
        return Fail(error);
    }
    return true;
}

SqlStatement* RecordSet::PrepareWriter(bool insert) {
    State& s = *m_state;
    // The key is the kind of statement and the columns in the order written: an update of columns
    // 2 and 0 gives "U,2,0", which is another statement than "U,0,2" because the parameters follow
    // that order.
    std::string key = insert ? "I" : "U";
    for (const auto& [index, value] : s.pending)
        key += ',' + std::to_string(index);
    std::unique_ptr<SqlStatement>& writer = s.writers[key];
    if (!writer) {
        QStringList names;
        for (const auto& [index, value] : s.pending)
            names << QuoteIdentifier(s.columnNames[index]);
        QString sql;
        // An appended record without any edit needs this form, since SQL does not accept an empty
        // column list.
        if (insert && names.isEmpty()) {
            sql = QStringLiteral("insert into %1 default values").arg(s.table);
        } else if (insert) {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(s.table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        } else {
            // Joining with "=?," leaves the last name bare and the pattern adds its "=?": names a
            // and b give "set a=?,b=? where rowid=?". Both texts go into one arg() call, so a
            // percent sign in a name is not taken for a marker.
            sql = QStringLiteral("update %1 set %2=? where rowid=?").arg(s.table, names.join(QStringLiteral("=?,")));
        }
        auto prepared = std::make_unique<SqlStatement>();
        QString error;
        if (!prepared->Prepare(m_connection->Handle(), sql, &error)) {
            // The entry holds no statement yet. The reference writer is dead from here on and must
            // not be used again.
            s.writers.erase(key);
            Fail(error);
            return nullptr;
        }
        writer = std::move(prepared);
    }
    s.lastWriter = writer.get();
    s.lastWriterInserts = insert;
    s.lastWriterColumns.clear();
    for (const auto& [index, value] : s.pending)
        s.lastWriterColumns.push_back(index);
    return writer.get();
}

// Writes the current record's queue as a single statement and keeps the transaction open; Update()
// or Close() commits it. False means that Fail() has already rolled back and closed the record
// set.
bool RecordSet::StorePending() {
    State& s = *m_state;
    if (s.pending.empty() && !s.appending)
        return true;
    Row* row = Current();
    // An appended record is stored even when nothing was written into it.
    if (!row || (s.pending.empty() && row->rowid != 0))
        return true;
    if (!BeginTransaction())
        return false;

    // Once an appended record is stored it has a rowid, so later edits of it become updates and a
    // second Update() does not insert it again.
    const bool insert = row->rowid == 0;
    SqlStatement* writer = s.lastWriter;
    // Comparing with the last writer spares building and looking up a key for each record. Kind,
    // number of columns and their order must all agree, because values are bound by position.
    bool sameColumns = writer && s.lastWriterInserts == insert && s.lastWriterColumns.size() == s.pending.size();
    for (size_t i = 0; sameColumns && i < s.pending.size(); ++i)
        sameColumns = s.lastWriterColumns[i] == s.pending[i].first;
    if (!sameColumns) {
        writer = PrepareWriter(insert);
        if (!writer)
            return false;
    }

    QString error;
    // Parameters count from 1, columns first and the rowid last: an update of two columns binds 1
    // and 2, then the rowid as 3.
    int parameter = 1;
    for (const auto& [index, value] : s.pending) {
        if (!writer->Bind(parameter++, value, &error))
            return Fail(error);
    }
    if (!insert && !writer->Bind(parameter, QVariant(qlonglong(row->rowid)), &error))
        return Fail(error);
    sqlite3* handle = m_connection->Handle();
    const int rc = writer->Step();
    if (rc != SQLITE_DONE) {
        // Message and kind are copied before the reset and the rollback in Fail(), either of which
        // can change the connection's last result.
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        const ErrorKind kind = FailureKindOfCode(sqlite3_extended_errcode(handle));
        writer->Reset();
        return Fail(message, kind);
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset, so this makes the
    // writer ready for its next record.
    writer->Reset();
    // A record that was deleted meanwhile, or a trigger that ignores the write, stores nothing
    // without an error; the caller must not take that for stored.
    if (sqlite3_changes(handle) != 1)
        return Fail(insert ? QStringLiteral("the record was not added") : QStringLiteral("the record was not changed"),
                    ErrorKind::Schema);

    if (insert)
        row->rowid = sqlite3_last_insert_rowid(m_connection->Handle());
    // The cached row takes the values over, so reads show them without a new select. It keeps its
    // place even if the new value would sort elsewhere or no longer meet the condition.
    for (auto& [index, value] : s.pending)
        row->values[index] = std::move(value);
    s.pending.clear();
    return true;
}

bool RecordSet::Update() {
    if (!IsLive()) {
        return RefuseClosed();
    }
    // The commit is tried only after a successful store; after a failed one the transaction has
    // been rolled back, and Commit() would report success for it.
    return StorePending() && Commit();
}

QString RecordSet::LastError() const { return m_state->lastError; }

ErrorKind RecordSet::LastErrorKind() const { return m_state->lastKind; }

} // namespace db
