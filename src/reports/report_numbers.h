#pragma once

#include <QString>

// How the report grid writes its numbers.
namespace reports {

// The value rounded to one decimal place, always with that decimal ("9.5", "10.0"). A value halfway
// between two tenths, as its decimal text reads, is rounded away from zero. No digit grouping.
QString OneDecimalText(double value);

// The plain decimal text of the value rounded to 12 significant digits, without trailing zeros and
// never in exponent form, so that the binary noise of a long sum goes and every decimal digit of the
// scores stays: 0.1 + 0.2 gives "0.3", 7.25 + 0.5 gives "7.75", 40 gives "40".
QString TotalText(double value);

// A sum as the database returned it, as text: the empty text (a NULL sum) and anything that is not
// a number give 0.
double SumFromText(const QString& text);

} // namespace reports
