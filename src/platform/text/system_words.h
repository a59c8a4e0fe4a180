#pragma once

#include <QString>

// A failure text is written for the user in Chinese. The system's own words (an errno text, SQLite's
// message) travel with it on lines of their own, marked, so that a message box shows them in its
// details instead of in its body. Texts are joined with "\n" as usual; the mark survives that.
namespace text {

// One marked line holding the system's words, starting with "\n"; empty when there are no words.
QString SystemWordsLine(const QString& words);

// The text without its marked lines: what the user reads.
QString ChinesePart(const QString& text);
// The marked lines' words, one a line: what the details show.
QString SystemWordsPart(const QString& text);

} // namespace text
