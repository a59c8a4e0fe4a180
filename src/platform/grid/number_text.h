#pragma once

#include <QString>

namespace grid {

// What a number cell accepts from the user: digits with an optional sign and an optional fractional
// part ("9", "-3", "9.5"). The same pattern drives the editor's validator, so a half-typed "9." or
// "-" stays editable there but is never stored.
QString NumberTextPattern();
bool IsNumberText(const QString& text);
// True when the text can still grow into a number: "", "-", "9." as well as every number text.
bool IsNumberTextStart(const QString& text);

} // namespace grid
