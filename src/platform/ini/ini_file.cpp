/*
 * Loads a whole ini file as text and leaves parsing and editing to the ini_text functions. Reading
 * and writing share one loader, for which a missing file is empty text. A write checks the names,
 * loads the text, edits it in memory and replaces the file once, so a refused name or failed load
 * leaves the file untouched.
 */
#include "platform/ini/ini_file.h"

#include "platform/files/atomic_file.h"
#include "platform/ini/ini_text.h"

#include <QFile>
#include <QStringDecoder>

namespace ini {

namespace {

// UTF-8 when the bytes are valid UTF-8, otherwise GB18030, the encoding of files written on
// Chinese Windows.
QString DecodeText(const QByteArray& bytes) {
    // Stateless makes a character cut off at the end of the bytes count as an error, instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
    return gb18030.isValid() ? QString(gb18030.decode(bytes)) : text;
}

// A missing file reads as the empty text; a file that exists but cannot be read is an error.
bool ReadText(const QString& path, QString* text, QString* error) {
    text->clear();
    if (!QFile::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取 %1：%2").arg(path, file.errorString());
        return false;
    }
    *text = DecodeText(file.readAll());
    return true;
}

} // namespace

Items ReadItems(const QString& path) {
    QString text;
    // The result is ignored, so an unreadable file yields no items, just like a missing one.
    ReadText(path, &text, nullptr);
    return ParsedItems(text);
}

QString ReadItem(const QString& path, const QString& section, const QString& key) {
    return ReadItems(path).Value(section, key);
}

bool WriteItem(const QString& path, const QString& section, const QString& key, const QString& value, QString* error) {
    return WriteItems(path, section, {{key, value}}, error);
}

bool WriteItems(const QString& path, const QString& section, const QList<std::pair<QString, QString>>& items,
                QString* error) {
    for (const auto& [key, value] : items) {
        if (!IsWritableName(section) || !IsWritableName(key)) {
            if (error)
                *error = QStringLiteral("配置项名称无效：[%1] %2").arg(section, key);
            return false;
        }
    }
    QString text;
    if (!ReadText(path, &text, error))
        return false;
    // Each pass edits the previous result, so a key listed twice ends with its last value.
    for (const auto& [key, value] : items)
        text = WithValue(text, section, key, value);
    return files::WriteFileAtomically(path, text.toUtf8(), error);
}

} // namespace ini
