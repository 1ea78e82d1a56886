/*
 * Builds the text shown for a failed file operation from an errno value: causeText picks a Chinese
 * cause, and fileErrorText appends the error's symbolic name in brackets.
 */
#include "app/FileError.h"

#include <cerrno>
#include <cstring>

namespace {
// Most causes read the same either way; for permission, missing-path and folder errors the access
// picks the wording, so ENOENT is a missing file when reading and a missing folder when writing.
QString causeText(int error, FileAccess access) {
    const bool reading = access == FileAccess::Read;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case EROFS:
        return QStringLiteral("磁盘只读");
    case EACCES:
    case EPERM:
        return reading ? QStringLiteral("没有读取权限") : QStringLiteral("没有写入权限");
    case ENOENT:
        return reading ? QStringLiteral("文件不存在") : QStringLiteral("文件夹不存在");
    case EISDIR:
        return reading ? QStringLiteral("这是一个文件夹")
                       : QStringLiteral("同名的文件夹占了它的位置");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("路径太长");
    case ELOOP:
        return QStringLiteral("路径中的链接太多");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case EFBIG:
        return QStringLiteral("文件太大");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被使用");
    default:
        return QStringLiteral("系统错误");
    }
}
} // namespace

QString fileErrorText(int error, FileAccess access) {
    // strerror speaks the locale's language, English under most; the name is the same anywhere.
    const char* name = strerrorname_np(error);
    // strerrorname_np returns null for a number it has no name for, and then the bare number is
    // shown: an unknown 9999 gives "系统错误（9999）".
    const QString detail = name ? QString::fromLatin1(name) : QString::number(error);
    return QStringLiteral("%1（%2）").arg(causeText(error, access), detail);
}
