#pragma once

#include <QByteArray>
#include <QPalette>
#include <QString>

#include <optional>

// The format of our skin resources, UTF-8 text:
//
//   .SHE1
//   name=经典灰
//   [palette]
//   Window=#f0f0f0             a colour role for every colour group
//   Disabled.WindowText=#888   a colour role for one group (Active, Inactive or Disabled)
//   [style]
//   ...                        a Qt style sheet
//   [end]                      the last line, so that a cut-off file is known as such
//
// Blank lines and lines starting with "#" before the style sheet are skipped. The roles Window,
// WindowText, Base, Text, Button, ButtonText, Highlight and HighlightedText are required; roles left
// out are derived from Button and Window.
namespace skin {

struct SkinLook {
    QString name;
    QPalette palette;
    QString styleSheet;
};

// The look in the bytes; nothing for bytes that are not a complete skin of this format.
std::optional<SkinLook> ParseSkin(const QByteArray& bytes);

} // namespace skin
