#pragma once

#include <QString>

namespace grid {

// What a number cell accepts from the user: digits with an optional sign and an optional fractional
// part ("9", "-3", "9.5"). The same pattern drives the editor's validator, so a half-typed "-" stays
// editable there but is never stored; "9." is stored as "9".
QString NumberTextPattern();
bool IsNumberText(const QString& text);
// A number typed with a bare decimal point ("9.") is taken as the whole number ("9"); any other text
// is returned as it is.
QString CompletedNumberText(const QString& text);
// True when the text can still grow into a number: "", "-", "9." as well as every number text.
bool IsNumberTextStart(const QString& text);

} // namespace grid
