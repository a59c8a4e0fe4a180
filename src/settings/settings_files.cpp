/*
 * Turns the outcome of reading the two settings files into the texts the settings window shows and
 * into the decision whether a save may go on. The window holds the name that KeepAside gives and
 * passes it to DataReadMessage and SaveRefusal, where an empty name means that no copy exists yet.
 */
#include "settings/settings_files.h"

#include "app/working_files.h"
#include "platform/files/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace settings_files {

namespace {

using State = grid::GridFileReading::State;

} // namespace

// ReadFailed is left out because SaveRefusal then blocks the save outright, copy or no copy.
bool MustBeKeptAside(const grid::GridFileReading& reading) {
    return reading.state == State::Damaged || reading.state == State::NotReadable;
}

bool KeepAside(const QString& path, QString* keptName, QString* error) {
    const QFileInfo file(path);
    const QString base = working_files::KeptAsideName(file.fileName(), QDateTime::currentDateTime());
    QString name = base;
    // exists() follows a link and is false when its target is gone, so a dangling link needs the
    // second test to count as taken. With base and base-2 taken, the copy becomes base-3.
    for (int n = 2; QFileInfo::exists(file.dir().filePath(name)) || QFileInfo(file.dir().filePath(name)).isSymLink();
         ++n)
        name = base + QStringLiteral("-%1").arg(n);
    // keptName stays untouched on failure, so the window still sees an empty name and tries again
    // at the next save.
    if (!files::CopyFileAtomically(path, file.dir().filePath(name), error))
        return false;
    *keptName = name;
    return true;
}

QString DataReadMessage(const grid::GridFileReading& reading, const QString& keptName, const QString& keepError) {
    QString message;
    switch (reading.state) {
    case State::Missing:
    case State::Whole:
        return {};
    case State::Damaged:
        message = QStringLiteral("设置文件 data 有一部分无法读取：") + reading.problem +
                  QStringLiteral("\n窗口中是能读出的设置，无法读取的单元格是空的，请检查后再“保存退出”。");
        break;
    case State::NotReadable:
        message = QStringLiteral("设置文件 data 无法读取：") + reading.problem +
                  QStringLiteral("\n窗口中的班级、起始日期、周数、禁用设置和密码都是空的，可以照原来的设置重新填写。");
        break;
    case State::ReadFailed:
        return QStringLiteral("设置文件 data 无法读取：") + reading.problem +
               QStringLiteral("\n窗口中的班级、起始日期、周数、禁用设置和密码都是空的。为了不丢失 data，“保存退出”不会保存设置；"
                              "请关闭窗口，让 data 可以读取（或把它移走）后再打开“设置”。");
    }
    // Only Damaged and NotReadable get here, the states for which a copy is attempted.
    if (!keptName.isEmpty())
        return message + QStringLiteral("\n原来的文件已原样另存为 %1，在同一个文件夹中。").arg(keptName);
    return message + QStringLiteral("\n原来的文件未能另存，在另存成功之前，“保存退出”不会保存设置。\n") + keepError;
}

QString IniReadMessage(const QString& readError) {
    if (readError.isEmpty())
        return {};
    return readError + QStringLiteral("\n标题和备注显示为空。为了不丢失 sys.ini 的内容，“保存退出”不会保存设置；"
                                      "请关闭窗口，让 sys.ini 可以读取后再打开“设置”。");
}

QString SaveRefusal(const QString& iniReadError, const grid::GridFileReading& dataReading, const QString& keptName) {
    if (!iniReadError.isEmpty())
        return QStringLiteral("打开窗口时 sys.ini 无法读取，窗口中的标题和备注不是它的内容。请关闭窗口，让 sys.ini "
                              "可以读取后再打开“设置”。");
    if (dataReading.state == State::ReadFailed)
        return QStringLiteral("打开窗口时设置文件 data 无法读取，窗口中不是它的设置。请关闭窗口，让 data 可以读取"
                              "（或把它移走）后再打开“设置”。");
    // Unlike the two refusals above, this one is lifted once a copy has a name.
    if (MustBeKeptAside(dataReading) && keptName.isEmpty())
        return QStringLiteral("设置文件 data 无法完整读取，而原来的文件未能另存，为了不丢失它，没有保存。");
    return {};
}

QString NotStoredMessage(int filesReplaced, const QString& error) {
    // sys.ini is replaced first, so a count of 1 means that data still holds the old settings.
    if (filesReplaced == 1)
        return QStringLiteral("只保存了标题和备注；班级、起始日期、周数、禁用设置和密码未能保存，窗口保持打开。\n") + error;
    return QStringLiteral("设置未能保存，窗口保持打开。\n") + error;
}

} // namespace settings_files
