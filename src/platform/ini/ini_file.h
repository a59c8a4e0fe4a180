#pragma once

#include "platform/ini/ini_text.h"

#include <QList>
#include <QString>

#include <utility>

// Item-by-item access to an ini file such as sys.ini. Reading a missing file, section or key
// gives the empty text. Writing keeps every other line as it is, creates the file, section or key
// when missing, writes UTF-8 and replaces the file atomically. A line that is not valid UTF-8 is
// read as GB18030, and a line that a write does not change keeps its bytes. A file that exists but
// cannot be read is never written: the write is refused with the reason. Line breaks in a value
// survive the round trip: values are stored with backslash escapes in a file marked as this
// program's (ini_text.h); other files are read as written.
namespace ini {

// Every item of the file, read and parsed once: a caller reading several items reads the file once.
// error, when given, receives why a file that exists could not be read (its items then read as empty).
Items ReadItems(const QString& path, QString* error = nullptr);
QString ReadItem(const QString& path, const QString& section, const QString& key);
bool WriteItem(const QString& path, const QString& section, const QString& key, const QString& value,
               QString* error = nullptr);
// The bytes that the file would hold with the items written, for a caller that writes it together with
// other files.
bool FileBytesWithItems(const QString& path, const QString& section, const QList<std::pair<QString, QString>>& items,
                        QByteArray* bytes, QString* error = nullptr);
// Several items of one section in one replace of the file: all are stored or none.
bool WriteItems(const QString& path, const QString& section, const QList<std::pair<QString, QString>>& items,
                QString* error = nullptr);

} // namespace ini
