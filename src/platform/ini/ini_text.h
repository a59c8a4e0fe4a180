#pragma once

#include <QHash>
#include <QString>

// The text side of an ini file: finding an item and replacing or adding one while every other
// line stays as it is. Sections and keys compare without regard to case, as the Windows reader
// compares them, after blanks around them are dropped. Comment lines start with ";" or "#".
//
// A file that this program wrote starts with the comment line EscapedMarker, and its values are
// stored on one line with backslash escapes: "\\" for a backslash, "\n" for a line feed, "\r" for a
// carriage return, "\t" for a tab, and "\s" for a blank at the very start or end of the value
// (blanks around a value are dropped on reading). A backslash before any other character is read
// as a plain backslash. In any other file, such as one the Windows version wrote, a value reads as
// it is written.
namespace ini {

inline const QString EscapedMarker = QStringLiteral("; 卫生检查评分程序写入：值中的 \\n 表示换行，\\\\ 表示反斜杠");

QString EscapeValue(const QString& value);
QString UnescapeValue(const QString& stored);

// Whether the text starts with EscapedMarker.
bool IsEscapedText(const QString& text);

// Every item of an ini text, parsed once.
class Items {
public:
    // The value of key in the first section named section that holds it; empty when missing.
    QString Value(const QString& section, const QString& key) const;

private:
    friend Items ParsedItems(const QString& text);
    QHash<QString, QString> m_values;
};

Items ParsedItems(const QString& text);

// The value of key in the first section named section that holds it; empty when either is missing.
QString FindValue(const QString& text, const QString& section, const QString& key);

// The text with key set to value: the key's line is rewritten in place (the key spelt as the file
// spells it), a missing key is added at the end of the first section of that name, a missing
// section is added at the end of the text. A new text starts with EscapedMarker. A text without
// the marker stays without it as long as the value needs no escapes; otherwise it is turned into
// an escaped one, every value in it reading as before.
QString WithValue(const QString& text, const QString& section, const QString& key, const QString& value);

// Whether a section or key name can be written without changing the file's structure.
bool IsWritableName(const QString& name);

} // namespace ini
