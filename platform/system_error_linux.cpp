/*
 * Builds the user-facing message for a failed system call. It gives the action and file name, a
 * hint picked from errno where the user can act on it, and the system's strerror text in
 * full-width parentheses.
 */
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
QString advice(int error)
{
    // Only these codes get a hint; any other code gives an empty string.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满，请腾出空间后再试");
    case EROFS:
        return QStringLiteral("磁盘是只读的，请检查 U 盘的写保护开关");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入的权限，请检查数据文件夹 sjk 是否只读");
    case EIO:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("磁盘读写出错，请检查磁盘或 U 盘是否还连着");
    case ENOENT:
        return QStringLiteral("文件不见了，可能被别的程序移走了");
    case EEXIST:
        return QStringLiteral("已有同名文件，请换一个名字再试");
    default:
        return {};
    }
}
} // namespace

QString describeSystemError(QStringView action, const QString &name, int error)
{
    QString text = QStringLiteral("无法%1 %2").arg(action, name);
    // Without a hint the message goes straight from the name to the system's text, with no
    // separator.
    if (const QString what = advice(error); !what.isEmpty())
        text += QStringLiteral("：") + what;
    return text + QStringLiteral("（%1）").arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace platform
