#pragma once

#include "platform/grid/grid_file.h"

#include <QString>

// What the settings window tells about its two files, data and sys.ini, and the copy of a settings file
// that could not be read, kept aside before anything replaces it. No window here.
namespace settings_files {

// Whether data was read in part or not at all, so that its bytes are kept aside before anything
// replaces it.
bool MustBeKeptAside(const grid::GridFileReading& reading);

// Copies the file at path byte for byte to a new name beside it (working_files::KeptAsideName, never
// over a file that exists) and gives that name.
bool KeepAside(const QString& path, QString* keptName, QString* error);

// Told as the window opens, for a data file that was not read whole: what is wrong, what the window
// shows, and the name of the copy kept aside (or why none could be made: keepError).
QString DataReadMessage(const grid::GridFileReading& reading, const QString& keptName, const QString& keepError);
// Told as the window opens when sys.ini could not be read (readError from ini::ReadItems).
QString IniReadMessage(const QString& readError);

// Why "保存退出" must store nothing, or empty when it may go on: a sys.ini or data that could not be
// read when the window opened is never replaced, nor a damaged data before its copy is kept aside.
QString SaveRefusal(const QString& iniReadError, const grid::GridFileReading& dataReading, const QString& keptName);

// Told after "保存退出" failed, when filesReplaced of the two files (sys.ini first, then data) were
// replaced: which settings are stored and which are not. error follows.
QString NotStoredMessage(int filesReplaced, const QString& error);

} // namespace settings_files
