/*
 * Guards against a second running copy by opening a lock file and taking a non-blocking exclusive
 * flock on it; the descriptor stays in fd_ until release or destruction.
 */
#include "app/InstanceLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString InstanceLock::defaultPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/qzTiming.lock");
    return QStringLiteral("/tmp/qzTiming-%1.lock").arg(::getuid());
}

bool InstanceLock::tryAcquire(const QString& path) {
    // Drops any lock already held so that a second call does not leak its descriptor.
    release();
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        qWarning("cannot open the instance lock %s", qPrintable(path));
        return true;
    }
    int rc;
    do
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    // Only EWOULDBLOCK means another process holds the lock; any other flock failure lets this one
    // run.
    if (rc != 0 && errno == EWOULDBLOCK) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

void InstanceLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
