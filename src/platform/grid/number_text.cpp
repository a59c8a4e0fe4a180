#include "platform/grid/number_text.h"

#include <QRegularExpression>

namespace grid {

QString NumberTextPattern() { return QStringLiteral("[+-]?[0-9]+(\\.[0-9]+)?"); }

bool IsNumberText(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(NumberTextPattern()));
    return pattern.match(text).hasMatch();
}

QString CompletedNumberText(const QString& text) {
    if (text.endsWith(QLatin1Char('.'))) {
        const QString whole = text.chopped(1);
        if (IsNumberText(whole))
            return whole;
    }
    return text;
}

bool IsNumberTextStart(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(NumberTextPattern()));
    const QRegularExpressionMatch match = pattern.match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
    return text.isEmpty() || match.hasMatch() || match.hasPartialMatch();
}

} // namespace grid
