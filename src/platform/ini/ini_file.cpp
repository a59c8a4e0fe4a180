/*
 * Loads, looks up and changes ini items by file path, with decoding left to DecodedLines and item
 * syntax to ini_text. Reads and writes both load the whole file through ReadLines, and nothing is
 * cached between calls. A write turns the old bytes into text, edits that, encodes it and only
 * then replaces the file.
 */
#include "platform/ini/ini_file.h"

#include "platform/files/atomic_file.h"
#include "platform/ini/ini_encoding.h"
#include "platform/ini/ini_text.h"
#include "platform/text/system_words.h"

#include <QFile>
#include <QFileInfo>

namespace ini {

namespace {

// A missing file reads as no lines; a file that exists but cannot be read is an error, and words
// receives the system's reason.
bool ReadLines(const QString& path, QByteArray* bytes, QString* words) {
    bytes->clear();
    // Success with empty bytes lets a write go on and create the file.
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    // The error is checked after readAll(), whose result alone cannot tell a failed read from an
    // empty file.
    const bool read = file.open(QIODevice::ReadOnly) && (*bytes = file.readAll(), file.error() == QFile::NoError);
    if (!read)
        *words = text::SystemWordsLine(file.errorString());
    return read;
}

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

Items ReadItems(const QString& path, QString* error) {
    QByteArray bytes;
    QString words;
    if (!ReadLines(path, &bytes, &words)) {
        if (error)
            *error = QStringLiteral("%1 无法读取").arg(FileName(path)) + words;
        return Items();
    }
    return ParsedItems(DecodedLines(bytes).Text());
}

QString ReadItem(const QString& path, const QString& section, const QString& key) {
    // No error is passed on, so an unreadable file looks like a missing key here.
    return ReadItems(path).Value(section, key);
}

bool WriteItem(const QString& path, const QString& section, const QString& key, const QString& value, QString* error) {
    return WriteItems(path, section, {{key, value}}, error);
}

bool FileBytesWithItems(const QString& path, const QString& section, const QList<std::pair<QString, QString>>& items,
                        QByteArray* bytes, QString* error) {
    // Names are checked before the file is read, so one bad name refuses the whole batch.
    for (const auto& [key, value] : items) {
        if (!IsWritableName(section) || !IsWritableName(key)) {
            if (error)
                *error = QStringLiteral("配置项名称无效：[%1] %2").arg(section, key);
            return false;
        }
    }
    QByteArray old;
    QString words;
    if (!ReadLines(path, &old, &words)) {
        // Written anyway, the file would keep the written items alone: every other line would be lost.
        if (error)
            *error = QStringLiteral("%1 无法读取，为了不丢失其中的其他内容，没有写入。").arg(FileName(path)) + words;
        return false;
    }
    const DecodedLines lines(old);
    QString text = lines.Text();
    // Each pass edits the previous result: with two keys for a missing section, the first adds the
    // section and the second goes into it.
    for (const auto& [key, value] : items)
        text = WithValue(text, section, key, value);
    *bytes = lines.Encode(text);
    return true;
}

bool WriteItems(const QString& path, const QString& section, const QList<std::pair<QString, QString>>& items,
                QString* error) {
    QByteArray bytes;
    return FileBytesWithItems(path, section, items, &bytes, error) &&
           files::WriteFileAtomically(path, bytes, error);
}

} // namespace ini
