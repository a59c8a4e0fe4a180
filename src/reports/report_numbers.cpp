#include "reports/report_numbers.h"

#include <QLocale>

#include <cmath>

namespace reports {

namespace {

constexpr int kSignificantDigits = 15;

// The value rounded to 15 significant digits, which drops the binary noise of decimal sums
// (0.30000000000000004 becomes 0.3).
double DecimalValue(double value) { return QString::number(value, 'g', kSignificantDigits).toDouble(); }

} // namespace

QString OneDecimalText(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    // std::round takes halves away from zero; adding 0.0 turns a negative zero into zero.
    const double tenths = std::round(DecimalValue(DecimalValue(value) * 10.0)) + 0.0;
    return QString::number(tenths / 10.0, 'f', 1);
}

QString TotalText(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    // "d.dddddddddddddde±x": the 15 significant digits and the power of ten of the first one.
    QString scientific = QString::number(value, 'e', kSignificantDigits - 1);
    const bool negative = scientific.startsWith(QLatin1Char('-'));
    if (negative)
        scientific.remove(0, 1);
    const qsizetype exponentAt = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(exponentAt).remove(QLatin1Char('.'));
    const int exponent = scientific.mid(exponentAt + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits == QLatin1String("0"))
        return QStringLiteral("0");

    const int digitsBeforePoint = exponent + 1;
    QString text;
    if (digitsBeforePoint <= 0)
        text = QStringLiteral("0.") + QString(-digitsBeforePoint, QLatin1Char('0')) + digits;
    else if (digitsBeforePoint >= digits.size())
        text = digits + QString(digitsBeforePoint - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(digitsBeforePoint) + QLatin1Char('.') + digits.mid(digitsBeforePoint);
    return negative ? QLatin1Char('-') + text : text;
}

double SumFromText(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

} // namespace reports
