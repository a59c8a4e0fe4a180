/*
 * Examines and rewrites SQL text by scanning characters and matching patterns, without a full
 * parser. Masking and translation walk the text with the same quote tracking, so both agree on
 * what lies inside quotes. ParseSimpleSelect matches against the masked copy and then cuts the
 * parts out of the original at the same positions, which works only because masking keeps the
 * length.
 */
#include "platform/db/sql_text.h"

#include "platform/db/record_set.h"

#include <QDate>
#include <QRegularExpression>

namespace db {

namespace {

// Only the square bracket closes with a different character; the other quotes close with
// themselves.
QChar ClosingQuote(QChar opening) {
    if (opening == QLatin1Char('['))
        return QLatin1Char(']');
    return opening;
}

bool IsQuote(QChar c) {
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`');
}

// "2017-9-4" (or "2017/9/4") as the ISO text of that day; empty when the text is no such date.
QString IsoFromLiteral(const QString& literal) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,4})[-/](\\d{1,2})[-/](\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(literal);
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The pattern checks only the digits' layout: "2017-2-30" matches it but is no day of the
    // calendar, so it gives an empty result.
    if (!date.isValid())
        return {};
    return date.toString(Qt::ISODate);
}

} // namespace

// Replaces character for character, so each position in the result is the same position in sql.
// For example 'it''s' becomes '__''_'. A quote that is never closed masks everything to the end.
QString MaskQuotedText(const QString& sql) {
    QString masked = sql;
    QChar closing;
    bool inQuote = false;
    for (qsizetype i = 0; i < masked.size(); ++i) {
        const QChar c = masked[i];
        if (inQuote) {
            if (c == closing)
                inQuote = false; // a doubled quote simply closes and reopens
            else
                masked[i] = QLatin1Char('_');
        } else if (IsQuote(c)) {
            inQuote = true;
            closing = ClosingQuote(c);
        }
    }
    return masked;
}

// Rewrites date literals between # signs as quoted ISO text and copies the rest: #2017-9-4#
// becomes '2017-09-04'. A # inside quotes is left alone.
QString TranslateSql(const QString& sql) {
    QString result;
    result.reserve(sql.size() + 8);
    QChar closing;
    bool inQuote = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (inQuote) {
            if (c == closing)
                inQuote = false;
            result += c;
            continue;
        }
        if (IsQuote(c)) {
            inQuote = true;
            closing = ClosingQuote(c);
            result += c;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype end = sql.indexOf(QLatin1Char('#'), i + 1);
            if (end > i) {
                const QString iso = IsoFromLiteral(sql.mid(i + 1, end - i - 1));
                // When the text between the signs is no date, only this # is copied and the scan
                // goes on behind it, so the next # can still open a literal: #a#2017-9-4# becomes
                // #a'2017-09-04'.
                if (!iso.isEmpty()) {
                    result += QLatin1Char('\'') + iso + QLatin1Char('\'');
                    // The loop's own increment then steps past the closing #.
                    i = end;
                    continue;
                }
            }
        }
        result += c;
    }
    return result;
}

// Leaves result untouched when it returns false, since the parts are filled in only after the last
// check.
bool ParseSimpleSelect(const QString& sql, SimpleSelect* result) {
    // The table must be one run without spaces, commas or parentheses, which shuts out aliases,
    // table lists and sub-selects after from. A quoted name with a space still fits, as masking
    // has turned the space into an underscore.
    static const QRegularExpression shape(
        QStringLiteral("^\\s*select\\s+(.+?)\\s+from\\s+([^\\s,();]+)(?:\\s+where\\s+(.+?))?"
                       "(?:\\s+order\\s+by\\s+(.+?))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The shape alone is too generous: in "select a from t where x = 1 limit 5" the condition part
    // takes in "x = 1 limit 5". Finding one of these words in a part refuses the select.
    static const QRegularExpression otherClauses(
        QStringLiteral("\\b(select|from|join|group|having|limit|union|intersect|except|window|distinct|"
                       "natural|offset)\\b|[;]"),
        QRegularExpression::CaseInsensitiveOption);

    const QString masked = MaskQuotedText(sql);
    const QRegularExpressionMatch match = shape.match(masked);
    if (!match.hasMatch())
        return false;
    for (int part = 1; part <= 4; ++part) {
        if (masked.mid(match.capturedStart(part), match.capturedLength(part)).contains(otherClauses))
            return false;
    }
    // A function call in the column list may be an aggregate, which has no rows to order.
    if (match.captured(1).contains(QLatin1Char('(')))
        return false;

    auto original = [&](int part) { return sql.mid(match.capturedStart(part), match.capturedLength(part)); };
    result->columns = original(1);
    result->table = original(2);
    QString name = result->table;
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (name.size() >= 2 && IsQuote(name.front()) && name.back() == ClosingQuote(name.front())) {
        const QChar quote = name.front();
        name = name.mid(1, name.size() - 2);
        // Undoes doubling, so "a""b" gives the name a"b. Bracketed names are taken as they stand.
        if (quote != QLatin1Char('['))
            name.replace(QString(2, quote), QString(quote));
    }
    result->tableName = name;
    // A clause that is absent has the start -1 and becomes an empty string.
    result->condition = match.capturedStart(3) >= 0 ? original(3) : QString();
    result->ordering = match.capturedStart(4) >= 0 ? original(4) : QString();
    return true;
}

QString QuoteIdentifier(const QString& name) {
    QString inner = name;
    // A single inner quote would end the identifier early: a"b has to be written as "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace db
