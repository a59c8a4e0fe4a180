#pragma once

#include <QString>

// The text side of an ini file: finding an item and replacing or adding one while every other
// line stays as it is. Sections and keys compare exactly (case and all), after blanks around
// them are dropped. Comment lines start with ";" or "#".
//
// Values are stored on one line with backslash escapes: "\\" for a backslash, "\n" for a line
// feed, "\r" for a carriage return, "\t" for a tab, and "\s" for a blank at the very start or end
// of the value (blanks around a value are dropped on reading). A backslash before any other
// character is read as a plain backslash.
namespace ini {

QString EscapeValue(const QString& value);
QString UnescapeValue(const QString& stored);

// The value of key in the first section named section; empty when either is missing.
QString FindValue(const QString& text, const QString& section, const QString& key);

// The text with key set to value: the key's line is rewritten in place, a missing key is added at
// the end of its section, a missing section is added at the end of the text.
QString WithValue(const QString& text, const QString& section, const QString& key, const QString& value);

// Whether a section or key name can be written without changing the file's structure.
bool IsWritableName(const QString& name);

} // namespace ini
