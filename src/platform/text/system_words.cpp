#include "platform/text/system_words.h"

#include <QStringList>

namespace text {

namespace {

// The record separator: never typed, never in a Chinese text or a system message.
constexpr QChar kMark = QChar(0x1e);

} // namespace

QString SystemWordsLine(const QString& words) {
    const QString trimmed = words.trimmed();
    if (trimmed.isEmpty())
        return {};
    QString line;
    // Words of several lines keep their mark on every line.
    for (const QString& part : trimmed.split(u'\n', Qt::SkipEmptyParts))
        line += QStringLiteral("\n") + kMark + part.trimmed();
    return line;
}

QString ChinesePart(const QString& text) {
    QStringList kept;
    for (const QString& line : text.split(u'\n'))
        if (!line.startsWith(kMark))
            kept << line;
    return kept.join(u'\n').trimmed();
}

QString SystemWordsPart(const QString& text) {
    QStringList words;
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(kMark))
            words << line.mid(1);
    return words.join(u'\n');
}

} // namespace text
