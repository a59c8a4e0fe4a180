#include "platform/grid/number_text.h"

#include <QRegularExpression>

namespace grid {

QString NumberTextPattern() { return QStringLiteral("[+-]?[0-9]+(\\.[0-9]+)?"); }

bool IsNumberText(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(NumberTextPattern()));
    return pattern.match(text).hasMatch();
}

bool IsNumberTextStart(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(NumberTextPattern()));
    const QRegularExpressionMatch match = pattern.match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
    return text.isEmpty() || match.hasMatch() || match.hasPartialMatch();
}

} // namespace grid
