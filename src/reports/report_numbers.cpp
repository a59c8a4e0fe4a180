#include "reports/report_numbers.h"

#include "platform/grid/number_text.h"

#include <QLocale>

#include <cmath>

namespace reports {

namespace {

constexpr int kSignificantDigits = 15;
// A total adds hundreds of scores in binary; its last digits of 15 are noise ("9721.79999999999" for
// 9721.8). 12 still hold every digit of a nine-digit total with two decimals.
constexpr int kTotalDigits = 12;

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
    // "d.ddddddddddde±x": the significant digits kept and the power of ten of the first one.
    QString scientific = QString::number(value, 'e', kTotalDigits - 1);
    const bool negative = scientific.startsWith(QLatin1Char('-'));
    if (negative)
        scientific.remove(0, 1);
    const qsizetype exponentAt = scientific.indexOf(QLatin1Char('e'));
    const QString digits = scientific.left(exponentAt).remove(QLatin1Char('.'));
    return grid::PlainDecimalText(negative, digits, scientific.mid(exponentAt + 1).toInt());
}

double SumFromText(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

} // namespace reports
