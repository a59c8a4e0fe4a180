#pragma once

#include <QString>

namespace grid {

// Why a number cell does not take what was typed into it.
enum class NumberRefusal {
    None,
    // Not a decimal number: letters, a lone sign or point, a comma, an exponent, blanks inside it or
    // nothing but blanks.
    NotANumber,
    // A number, but one that a single-precision score cannot hold as typed: too large, too small, or with
    // more digits than it keeps (16777217 would come back as 16777216).
    NotHeld,
};

struct NumberEntry {
    NumberRefusal refusal = NumberRefusal::None;
    // The number as the cell keeps it, in plain decimal form ("0.5" for ".5", "9" for "9.", "10" for
    // "１０"); empty when refused.
    QString text;

    bool Accepted() const { return refusal == NumberRefusal::None; }
};

// Reads what a user typed into a number cell: digits with an optional sign, an optional decimal point
// and fractional digits (".5", "-.5", "9.", "+3"). Full-width digits, point and signs, as a Chinese
// input method types them, count as their ASCII forms. Blanks before and after the number (the
// full-width blank U+3000 and tabs too, as pasted from elsewhere) are not part of it: " 8 " is 8. A
// text is taken whole or refused whole; it is taken only when the single-precision number it gives
// shows as the same number again.
NumberEntry ReadNumberEntry(const QString& typed);

// The shortest plain decimal text that reads back as the same single-precision number: "100000",
// "0.0001", "9.5", "0.1" for 0.1f; never an exponent, never "-0".
QString SingleText(float value);

// The plain decimal text of sign, significant digits d1d2d3... and the power of ten of d1
// ("925", 0 gives "9.25"; "1", -4 gives "0.0001"; "1", 5 gives "100000"). Trailing zeros of the
// fraction are dropped; an all-zero number is "0".
QString PlainDecimalText(bool negative, QString digits, int exponent);

} // namespace grid
