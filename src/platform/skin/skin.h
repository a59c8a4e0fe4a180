#pragma once

#include <QByteArray>
#include <QString>

// The skin kit: 33 built-in looks, each a resource that starts with ".SHE" and carries a palette
// and a style sheet. The kit is compiled into the program, so no library file is written.
namespace skin {

inline constexpr int SkinCount = 33;

// The resource bytes of skin n (1 to 33); empty for any other n.
QByteArray SkinResource(int n);

// Applies the look held in a skin resource to every window of the application. Empty or
// unreadable bytes change nothing.
void AttachSkinResource(const QByteArray& bytes);

// Applies skin n; any n outside 1 to 33 changes nothing.
void ApplySkin(int n);

// The text-to-integer conversion the callers use: a leading whole number ("12", " 7", "5abc" -> 5),
// 0 for an empty or non-numeric text.
int SkinNumberFromText(const QString& text);

} // namespace skin
