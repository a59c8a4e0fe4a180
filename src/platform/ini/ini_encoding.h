#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ini {

// The bytes of an ini file as text, decoded line by line: UTF-8 where a line is valid UTF-8, GB18030
// where it is not (a line written or edited on Chinese Windows). One foreign line thus changes no other
// line. Each line's bytes are kept, so that a text written back changes the bytes of the lines that
// changed only.
class DecodedLines {
public:
    explicit DecodedLines(const QByteArray& bytes);

    // The lines joined with "\n" (a "\r" before it stays part of its line).
    const QString& Text() const { return m_text; }

    // newText as bytes: each of its lines that is one of the file's lines, in the file's order, is
    // written with the bytes it had; every other line is UTF-8. A byte order mark at the start stays.
    QByteArray Encode(const QString& newText) const;

private:
    QString m_text;
    // Without their line break and "\r".
    QList<QByteArray> m_bytes;
    QStringList m_lines;
    bool m_byteOrderMark = false;
};

} // namespace ini
