/*
 * Carries a failed open or read of the database from the reader to the text the user sees.
 * ReadFailed fills a ReadFailure, and ReadFailedMessage later builds the message from its kind,
 * reason and detail.
 */
#include "store/read_failure.h"

#include "platform/db/connection.h"
#include "platform/text/system_words.h"

namespace store {

bool ReadFailed(ReadFailure* failure, db::ErrorKind kind, const QString& detail) {
    if (failure) {
        // Stored as None, the failure would make Failed() answer false.
        failure->kind = kind == db::ErrorKind::None ? db::ErrorKind::Other : kind;
        failure->detail = detail;
        // An old reason would displace the new kind's cause in ReadFailedMessage; a reader with
        // its own reason sets it after this call.
        failure->reason.clear();
    }
    return false;
}

bool OpenForReading(db::Connection& connection, const QString& path, ReadFailure* failure) {
    if (connection.OpenForReading(path))
        return true;
    // Nothing is reset here, so a failure still filled from an earlier read would keep reporting
    // that error.
    if (connection.LastErrorKind() == db::ErrorKind::Missing)
        return false;
    return ReadFailed(failure, connection.LastErrorKind(), connection.LastError());
}

QString ReadFailureCause(db::ErrorKind kind) {
    switch (kind) {
    case db::ErrorKind::Busy:
        return QStringLiteral("数据库正被其他程序锁定，等待后仍未释放");
    case db::ErrorKind::Damaged:
        return QStringLiteral("数据库文件已损坏");
    case db::ErrorKind::Schema:
        return QStringLiteral("它不是卫生检查数据库");
    case db::ErrorKind::Disk:
        return QStringLiteral("从磁盘读取时出错");
    case db::ErrorKind::Missing:
        return QStringLiteral("找不到数据库文件");
    case db::ErrorKind::None:
    case db::ErrorKind::ReadOnly:
    case db::ErrorKind::Refused:
    case db::ErrorKind::Other:
        break;
    }
    return QStringLiteral("数据库文件无法打开");
}

namespace {

QString Advice(db::ErrorKind kind) {
    switch (kind) {
    case db::ErrorKind::Busy:
        return QStringLiteral("请关闭正在使用 sys.mdb 的其他程序后再试。");
    case db::ErrorKind::Damaged:
    case db::ErrorKind::Schema:
        return QStringLiteral("可在“设置”中用“载入数据库”载入备份的数据库。");
    default:
        return QStringLiteral("请检查 sys.mdb 的读写权限和磁盘后再试。");
    }
}

} // namespace

QString ReadFailedMessage(const ReadFailure& failure, const QString& consequence) {
    // The reason lacks a subject: "不是卫生检查数据库（…）" becomes "它不是卫生检查数据库（…）". The advice still follows
    // the kind.
    const QString cause =
        failure.reason.isEmpty() ? ReadFailureCause(failure.kind) : QStringLiteral("它") + failure.reason;
    return QStringLiteral("读取数据库 sys.mdb 失败：") + cause + QStringLiteral("。\n") + consequence +
           QStringLiteral("\n") + Advice(failure.kind) + text::SystemWordsLine(failure.detail);
}

} // namespace store
