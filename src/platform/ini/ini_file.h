#pragma once

#include <QString>

// Item-by-item access to an ini file such as sys.ini. Reading a missing file, section or key
// gives the empty text. Writing keeps every other line as it is, creates the file, section or key
// when missing, writes UTF-8 and replaces the file atomically. A file that is not valid UTF-8 is
// read as GB18030. Line breaks in a value survive the round trip: values are stored with backslash
// escapes (ini_text.h).
namespace ini {

QString ReadItem(const QString& path, const QString& section, const QString& key);
bool WriteItem(const QString& path, const QString& section, const QString& key, const QString& value,
               QString* error = nullptr);

} // namespace ini
