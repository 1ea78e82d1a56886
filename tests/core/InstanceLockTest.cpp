/*
 * Checks that the lock file admits one holder at a time, that releasing it lets another holder
 * take it, and that it lives in XDG_RUNTIME_DIR by default.
 */
#include "app/InstanceLock.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(InstanceLock, OneHolderAtATime) {
    ScratchDir dir;
    const QString path = dir.file(QStringLiteral("qzTiming.lock"));
    InstanceLock first;
    ASSERT_TRUE(first.tryAcquire(path));
    InstanceLock second;
    EXPECT_FALSE(second.tryAcquire(path));
    first.release();
    EXPECT_TRUE(second.tryAcquire(path));
}

TEST(InstanceLock, LivesInTheRuntimeFolder) {
    EXPECT_EQ(InstanceLock::defaultPath(),
              qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/qzTiming.lock"));
}
