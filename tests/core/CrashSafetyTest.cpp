// Settings survive a crash at any moment of a write, and a full disk.

#include "app/Option.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {
// The two settings the writer alternates between, told apart by what they hold.
bool isOneOfTheWritten(const Option& o) {
    // Each shape is checked on three fields at once, so a file with one write's head and the
    // other's tasks counts as neither.
    const bool even = o.chimeMode == 0 && o.extraClocks.size() == 2 && o.tasks.size() == 40;
    const bool odd = o.chimeMode == 1 && o.extraClocks.size() == 7 && o.tasks.size() == 3;
    return even || odd;
}

int rounds() {
    // TIKKO_CRASH_ROUNDS sets the number of kill rounds. When it is unset, zero or negative, 100
    // are run.
    const int n = qEnvironmentVariableIntValue("TIKKO_CRASH_ROUNDS");
    return n > 0 ? n : 100;
}
} // namespace

TEST(CrashSafety, KilledWhileWritingLeavesOldOrNewSettings) {
    ScratchDir home;
    // The writer is a helper program built next to the test binary, and it gets the settings
    // folder as its only argument.
    const QString writer =
        QCoreApplication::applicationDirPath() + QStringLiteral("/config_writer");
    for (int round = 0; round < rounds(); ++round) {
        SCOPED_TRACE(round);
        QProcess p;
        p.start(writer, {home.path() + QLatin1Char('/')});
        ASSERT_TRUE(p.waitForStarted());
        // A first line from the writer marks a finished first write, so some complete file exists
        // before the kill.
        ASSERT_TRUE(waitFor([&] { return p.canReadLine() || p.waitForReadyRead(50); }))
            << "the writer never finished a first write";
        // A random pause under 20 ms moves the kill to a different point of the writes each round.
        QThread::usleep(QRandomGenerator::global()->bounded(20000));
        ::kill(pid_t(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished());

        Option loaded(home.path() + QLatin1Char('/'));
        loaded.saveOnExit = false;
        ASSERT_TRUE(isOneOfTheWritten(loaded)) << "settings lost or mixed after a crash";
    }
}

TEST(CrashSafety, FullDiskKeepsTheOldFile) {
    ScratchDir home;
    const QString path = home.file(QStringLiteral("config.bin"));
    { Option small(home.path() + QLatin1Char('/')); }
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    ASSERT_EQ(old.size(), 382);

    Option big(home.path() + QLatin1Char('/'));
    big.saveOnExit = false;
    for (int i = 0; i < 10; ++i)
        big.tasks.push_back(std::make_unique<_RecordStruct>());

    // Room for less than the new file: the write fails part way, as on a full disk.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    // 4096 bytes is less than the new file needs: ten 880-byte records alone take 8800.
    tight.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = big.SaveConfig();
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(written) << "a failed write must be reported";
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("config.bin")})
        << "no temporary file is left behind";
}
