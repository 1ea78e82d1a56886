/*
 * Replaces a file by creating a uniquely named temporary beside it with mkstemp, setting its mode,
 * writing and syncing it, then renaming it over the target and syncing the folder. Each step runs
 * only if the ones before it succeeded, and the errno of the first failure is the one reported.
 */
#include "app/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Each of the nine owner, group and other flags sets its matching mode bit; ReadOwner|WriteOwner,
// for example, gives 0600.
mode_t toMode(QFileDevice::Permissions p) {
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner)
        m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner)
        m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner)
        m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        m |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        m |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        m |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        m |= S_IXOTH;
    return m;
}

// write may take fewer bytes than asked, so it is repeated from where it stopped; a write
// interrupted by a signal is simply retried.
bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC; // a write that takes nothing: the disk is full
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}
} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data,
                         QFileDevice::Permissions permissions, int* error) {
    const QByteArray target = QFile::encodeName(path);
    // mkstemp fills in the six X's in place, so it needs this writable copy; the temporary sits in
    // the target's folder so the rename stays on one file system.
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    // The && chain stops at the first failing step, and errno is read right after it, before close
    // can change it.
    bool ok = ::fchmod(fd, toMode(permissions)) == 0 &&
              writeAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    // A close error counts only when every earlier step succeeded, so an earlier failure's errno
    // is not overwritten.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        ok = false;
        failure = errno;
    }
    // The target is untouched here: either the rename did not run or it failed.
    if (!ok) {
        ::unlink(temp.constData());
        if (error)
            *error = failure;
        return false;
    }
    // Make the rename itself durable.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // Failing to sync the folder does not fail the call, since the new file is already in place.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}
