#include "platform/ini/ini_text.h"

#include <QStringList>

namespace ini {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Only ASCII blanks are dropped, so a value that starts with an ideographic space keeps it.
QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool IsComment(const QString& trimmed) { return trimmed.startsWith(u';') || trimmed.startsWith(u'#'); }

// Section and key names compare as the Windows reader compares them: without regard to case.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The section name when the line is a section header.
bool SectionHeader(const QString& line, QString* name) {
    const QString trimmed = TrimBlanks(line);
    if (trimmed.size() < 2 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return false;
    *name = TrimBlanks(trimmed.mid(1, trimmed.size() - 2));
    return true;
}

// Whether the line is an item line, with its key as written and its stored value text.
bool ItemLine(const QString& line, QString* key, QString* stored) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || IsComment(TrimBlanks(line)))
        return false;
    *key = TrimBlanks(line.left(equals));
    *stored = TrimBlanks(line.mid(equals + 1));
    return true;
}

struct Lines {
    QStringList lines;
    QString lineBreak = QStringLiteral("\n");
};

// Files written on Windows keep their CR LF line breaks.
Lines SplitLines(const QString& text) {
    Lines result;
    if (text.contains(QStringLiteral("\r\n")))
        result.lineBreak = QStringLiteral("\r\n");
    result.lines = text.split(u'\n');
    if (result.lines.last().isEmpty())
        result.lines.removeLast();
    for (QString& line : result.lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return result;
}

struct Location {
    qsizetype keyLine = -1;
    // The key as the file writes it.
    QString key;
    // Where a missing key goes: after the last non-blank line of the first matching section.
    qsizetype insertAt = -1;
    QString stored;
};

Location Locate(const QStringList& lines, const QString& section, const QString& key) {
    Location location;
    bool inSection = false;
    bool inFirstSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (SectionHeader(lines[i], &name)) {
            inSection = SameName(name, section);
            inFirstSection = inSection && location.insertAt < 0;
            if (inFirstSection)
                location.insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        QString written;
        if (ItemLine(lines[i], &written, &location.stored) && SameName(written, key)) {
            location.keyLine = i;
            location.key = written;
            return location;
        }
        if (inFirstSection && !TrimBlanks(lines[i]).isEmpty())
            location.insertAt = i + 1;
    }
    return location;
}

} // namespace

QString EscapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u' ' && (i == 0 || i == value.size() - 1))
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString UnescapeValue(const QString& stored) {
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        const QChar next = i + 1 < stored.size() ? stored[i + 1] : QChar();
        if (c != u'\\' || next.isNull()) {
            out += c;
            continue;
        }
        switch (next.unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u's':
            out += u' ';
            break;
        default:
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

bool IsEscapedText(const QString& text) {
    const qsizetype end = text.indexOf(u'\n');
    QString first = end < 0 ? text : text.left(end);
    if (first.endsWith(u'\r'))
        first.chop(1);
    return first == EscapedMarker;
}

QString FindValue(const QString& text, const QString& section, const QString& key) {
    return ParsedItems(text).Value(section, key);
}

QString Items::Value(const QString& section, const QString& key) const {
    return m_values.value(section.toCaseFolded() + QChar(0) + key.toCaseFolded());
}

Items ParsedItems(const QString& text) {
    const bool escaped = IsEscapedText(text);
    Items items;
    QString section;
    bool inSection = false;
    for (const QString& line : SplitLines(text).lines) {
        if (SectionHeader(line, &section)) {
            inSection = true;
            section = section.toCaseFolded();
            continue;
        }
        QString key;
        QString stored;
        if (!inSection || !ItemLine(line, &key, &stored))
            continue;
        // The first line of a key counts, as when the file is searched from the top.
        const QString id = section + QChar(0) + key.toCaseFolded();
        if (!items.m_values.contains(id))
            items.m_values.insert(id, escaped ? UnescapeValue(stored) : stored);
    }
    return items;
}

namespace {

// Whether a value reads back as written only when escaped: a line break, or blanks at either end
// (those are dropped on reading).
bool NeedsEscapes(const QString& value) {
    if (value.contains(u'\n') || value.contains(u'\r'))
        return true;
    return !value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back()));
}

// Turns a file written elsewhere into one that stores escaped values: the marker goes first, and
// every stored value with a backslash is escaped, so that each value still reads as it did.
void MarkAsEscaped(QStringList& lines) {
    for (QString& line : lines) {
        QString key;
        QString stored;
        if (ItemLine(line, &key, &stored) && stored.contains(u'\\'))
            line = key + u'=' + EscapeValue(stored);
    }
    lines.prepend(EscapedMarker);
}

bool IsBlankText(const QStringList& lines) {
    for (const QString& line : lines) {
        if (!TrimBlanks(line).isEmpty())
            return false;
    }
    return true;
}

} // namespace

QString WithValue(const QString& text, const QString& section, const QString& key, const QString& value) {
    Lines split = SplitLines(text);
    QStringList& lines = split.lines;
    bool escaped = IsEscapedText(text);
    if (!escaped && IsBlankText(lines)) {
        lines = QStringList{EscapedMarker};
        escaped = true;
    } else if (!escaped && NeedsEscapes(value)) {
        MarkAsEscaped(lines);
        escaped = true;
    }
    const QString stored = escaped ? EscapeValue(value) : value;
    const Location location = Locate(lines, section, key);
    if (location.keyLine >= 0) {
        lines[location.keyLine] = location.key + u'=' + stored;
    } else if (location.insertAt >= 0) {
        lines.insert(location.insertAt, key + u'=' + stored);
    } else {
        if (!lines.isEmpty() && !TrimBlanks(lines.last()).isEmpty() && lines.last() != EscapedMarker)
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(key + u'=' + stored);
    }
    return lines.join(split.lineBreak) + split.lineBreak;
}

bool IsWritableName(const QString& name) {
    if (name.isEmpty() || name != TrimBlanks(name) || IsComment(name) || name.startsWith(u'['))
        return false;
    for (const QChar c : name) {
        if (c == u'=' || c == u']' || c == u'\n' || c == u'\r')
            return false;
    }
    return true;
}

} // namespace ini
