#pragma once

#include <QString>

// One running copy per user log-on: an exclusive lock on a file in the runtime folder, which
// the kernel releases when the process ends, however it ends.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // $XDG_RUNTIME_DIR/qzTiming.lock, or /tmp/qzTiming-<uid>.lock without a runtime folder.
    static QString defaultPath();

    // False when another process holds the lock. A lock file that cannot be opened at all
    // lets the program run rather than refuse every start.
    bool tryAcquire(const QString& path = defaultPath());
    void release();

private:
    int fd_ = -1;
};
