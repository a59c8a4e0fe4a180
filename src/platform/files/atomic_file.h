#pragma once

#include <QByteArray>
#include <QString>

// Whole-file writes that never leave a half-written target: the bytes go to a temporary file in
// the same folder, which is then renamed over the target.
namespace files {

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Byte copy of source over target, through a temporary file beside the target.
bool CopyFileAtomically(const QString& source, const QString& target, QString* error = nullptr);

} // namespace files
