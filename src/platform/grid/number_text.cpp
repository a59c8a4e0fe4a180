#include "platform/grid/number_text.h"

#include <QRegularExpression>

#include <charconv>
#include <cstring>
#include <system_error>

namespace grid {

namespace {

// Full-width forms typed by Chinese input methods, and the minus sign, as their ASCII characters.
QString AsciiNumberText(const QString& typed) {
    QString text = typed;
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code >= u'０' && code <= u'９')
            c = QChar(u'0' + (code - u'０'));
        else if (code == u'．' || code == u'。')
            c = QLatin1Char('.');
        else if (code == u'－' || code == u'−')
            c = QLatin1Char('-');
        else if (code == u'＋')
            c = QLatin1Char('+');
    }
    return text;
}

} // namespace

QString PlainDecimalText(bool negative, QString digits, int exponent) {
    qsizetype leadingZeros = 0;
    while (leadingZeros < digits.size() && digits[leadingZeros] == QLatin1Char('0'))
        ++leadingZeros;
    digits.remove(0, leadingZeros);
    exponent -= int(leadingZeros);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.isEmpty())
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

QString SingleText(float value) {
    // The shortest digits that read back as this float, as "d.ddde±x"; laid out in plain form below.
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    QString scientific = QString::fromLatin1(buffer, result.ptr - buffer);
    const bool negative = scientific.startsWith(QLatin1Char('-'));
    if (negative)
        scientific.remove(0, 1);
    const qsizetype exponentAt = scientific.indexOf(QLatin1Char('e'));
    if (exponentAt < 0)
        return scientific; // inf or nan: no score is ever one
    const QString digits = scientific.left(exponentAt).remove(QLatin1Char('.'));
    return PlainDecimalText(negative, digits, scientific.mid(exponentAt + 1).toInt());
}

NumberEntry ReadNumberEntry(const QString& typed) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)([0-9]*)(?:\\.([0-9]*))?")));
    // trimmed() drops every blank that QChar::isSpace() knows, U+3000 included.
    const QString text = AsciiNumberText(typed.trimmed());
    const QRegularExpressionMatch match = pattern.match(text);
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty()))
        return {NumberRefusal::NotANumber, {}};

    const bool negative = match.captured(1) == QLatin1String("-");
    const QString typedNumber = PlainDecimalText(negative, whole + fraction, int(whole.size()) - 1);
    // The number is read as the score column reads it, as a single-precision number.
    const QByteArray ascii = (QStringLiteral("0") + whole + QLatin1Char('.') + fraction + QLatin1Char('0')).toLatin1();
    float value = 0;
    const std::from_chars_result result = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (result.ec != std::errc() || result.ptr != ascii.constData() + ascii.size())
        return {NumberRefusal::NotHeld, {}};
    // Kept only when it shows as the number typed (zero, "-0" included, shows as "0").
    const QString held = SingleText(negative ? -value : value);
    if (held != typedNumber)
        return {NumberRefusal::NotHeld, {}};
    return {NumberRefusal::None, held};
}

} // namespace grid
