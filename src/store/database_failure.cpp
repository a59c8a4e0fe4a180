/*
 * Turns the kind of a database error into one fixed Chinese sentence, with a general one for kinds
 * that name no cause.
 */
#include "store/database_failure.h"

namespace store {

QString DatabaseFailureText(db::ErrorKind kind) {
    switch (kind) {
    case db::ErrorKind::Missing:
        return QStringLiteral("找不到数据库文件 sys.mdb");
    case db::ErrorKind::Busy:
        return QStringLiteral("数据库正被其他程序使用，等待后仍未释放");
    case db::ErrorKind::ReadOnly:
        return QStringLiteral("数据库文件或其所在的文件夹不能写入");
    case db::ErrorKind::Disk:
        return QStringLiteral("磁盘已满或写入磁盘出错");
    case db::ErrorKind::Damaged:
        return QStringLiteral("数据库文件已损坏");
    case db::ErrorKind::Schema:
        return QStringLiteral("数据库中的“卫生”表缺少分数列或不能写入");
    case db::ErrorKind::Refused:
        return QStringLiteral("数据库拒绝了输入的分数");
    // Listed instead of using a default label, so compilers that check enum switches can point out
    // a kind added later.
    case db::ErrorKind::None:
    case db::ErrorKind::Other:
        break;
    }
    return QStringLiteral("数据库写入出错");
}

} // namespace store
