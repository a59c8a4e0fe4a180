#include "platform/ini/ini_encoding.h"

#include <QStringDecoder>
#include <QVector>

#include <algorithm>

namespace ini {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

QString DecodeLine(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
    return gb18030.isValid() ? QString(gb18030.decode(bytes)) : text;
}

} // namespace

DecodedLines::DecodedLines(const QByteArray& fileBytes) {
    QByteArray bytes = fileBytes;
    m_byteOrderMark = bytes.startsWith(kByteOrderMark);
    if (m_byteOrderMark)
        bytes.remove(0, kByteOrderMark.size());
    QStringList decoded;
    for (QByteArray line : bytes.split('\n')) {
        const bool carriageReturn = line.endsWith('\r');
        if (carriageReturn)
            line.chop(1);
        const QString text = DecodeLine(line);
        decoded << (carriageReturn ? text + u'\r' : text);
        m_bytes << line;
        m_lines << text;
    }
    m_text = decoded.join(u'\n');
}

namespace {

// For each line of newLines, the index of the old line it is kept as, or -1: the longest common
// subsequence of the two, after the lines that both share at the start and the end. A write changes a
// few lines, so the part between is short.
QVector<qsizetype> KeptLines(const QStringList& oldLines, const QStringList& newLines) {
    QVector<qsizetype> kept(newLines.size(), -1);
    qsizetype start = 0;
    while (start < oldLines.size() && start < newLines.size() && oldLines[start] == newLines[start]) {
        kept[start] = start;
        ++start;
    }
    qsizetype oldEnd = oldLines.size();
    qsizetype newEnd = newLines.size();
    while (oldEnd > start && newEnd > start && oldLines[oldEnd - 1] == newLines[newEnd - 1])
        kept[--newEnd] = --oldEnd;
    const qsizetype oldCount = oldEnd - start;
    const qsizetype newCount = newEnd - start;
    // Beyond this the lines between are written anew: the text stays right, only their bytes may change.
    if (oldCount == 0 || newCount == 0 || oldCount * newCount > 4'000'000)
        return kept;
    // length[i][j]: the longest common subsequence of the old lines from i and the new lines from j.
    QVector<QVector<int>> length(oldCount + 1, QVector<int>(newCount + 1, 0));
    for (qsizetype i = oldCount - 1; i >= 0; --i) {
        for (qsizetype j = newCount - 1; j >= 0; --j)
            length[i][j] = oldLines[start + i] == newLines[start + j] ? length[i + 1][j + 1] + 1
                                                                      : std::max(length[i + 1][j], length[i][j + 1]);
    }
    for (qsizetype i = 0, j = 0; i < oldCount && j < newCount;) {
        if (oldLines[start + i] == newLines[start + j]) {
            kept[start + j] = start + i;
            ++i;
            ++j;
        } else if (length[i + 1][j] >= length[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return kept;
}

} // namespace

QByteArray DecodedLines::Encode(const QString& newText) const {
    QByteArray out = m_byteOrderMark ? kByteOrderMark : QByteArray();
    QStringList lines = newText.split(u'\n');
    QVector<bool> carriageReturns;
    for (QString& line : lines) {
        carriageReturns << line.endsWith(u'\r');
        if (carriageReturns.last())
            line.chop(1);
    }
    const QVector<qsizetype> kept = KeptLines(m_lines, lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += kept[i] >= 0 ? m_bytes[kept[i]] : lines[i].toUtf8();
        if (carriageReturns[i])
            out += '\r';
        if (i + 1 < lines.size())
            out += '\n';
    }
    return out;
}

} // namespace ini
