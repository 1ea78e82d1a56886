// When config.bin is written while the program runs, and what a failed write leaves behind.

#include "app/ConfigSaver.h"
#include "app/DateText.h"
#include "app/FileError.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Fixed start moment; tests that need time to pass move the fixture's `now` from here.
const QDateTime kStart(QDate(2026, 12, 11), QTime(9, 0));

// A file that cannot be opened reads as an empty array, so a missing file simply compares unequal
// to old contents.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConfigSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = scratch.path() + QLatin1Char('/');
        // Failure messages are collected in `told` instead of being shown, so tests can count them
        // and compare their text.
        setSaveFailureDisplay([this](const QString& text) { told << text; });
    }
    // The display is reset so that no later test calls into a fixture that no longer exists.
    void TearDown() override { setSaveFailureDisplay({}); }

    // Each Option reads the fixture's `now` through the lambda, so a test moves time by assigning
    // to `now`.
    std::unique_ptr<Option> load() {
        auto o = std::make_unique<Option>(home, [this] { return now; });
        o->saveOnExit = false;
        return o;
    }
    QString configPath() const { return home + QStringLiteral("config.bin"); }
    // Files beside config.bin: a temporary file left behind shows here.
    QStringList others() const {
        // Directories are listed too, so a leftover temporary folder would also show up.
        QStringList names = QDir(home).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("config.bin"));
        return names;
    }

    ScratchDir scratch;
    QString home;
    QDateTime now = kStart;
    QStringList told;
};

// Mounts a small tmpfs over a folder for one test, when this process may.
class Tmpfs {
public:
    // The mount is tried only with effective uid 0. Otherwise mounted_ stays false and the test
    // must take another route or skip.
    Tmpfs(const QString& folder, const char* options) : path_(QFile::encodeName(folder)) {
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", path_.constData(), "tmpfs", 0, options) == 0;
    }
    // MNT_DETACH lets the unmount go through even while a file under it is still open.
    ~Tmpfs() {
        if (mounted_)
            ::umount2(path_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // MS_REMOUNT keeps the tmpfs contents and changes only its flags, for example to read-only
    // with MS_RDONLY.
    bool remount(unsigned long flags, const char* options) {
        return ::mount("tmpfs", path_.constData(), "tmpfs", MS_REMOUNT | flags, options) == 0;
    }

private:
    QByteArray path_;
    bool mounted_ = false;
};
} // namespace

TEST_F(ConfigSaverTest, ConfirmedChangesAreWrittenSoonAndAtMostOnceASecond) {
    auto o = load();
    ConfigSaver saver(*o);
    o->chimeMode = 1;
    // Changed only marks the settings as needing a write. The file appears later, from the saver,
    // within two seconds.
    o->Changed();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(configPath()); }, 2000))
        << "a confirmed change was not written";
    EXPECT_EQ(saver.writes(), 1);
    // Three more changes in a row: one write, no sooner than a second after the first.
    QElapsedTimer clock;
    clock.start();
    for (int mode : {0, 2, 0}) {
        o->chimeMode = mode;
        o->Changed();
    }
    // The three changes right after a write are held back and merged rather than each written at
    // once.
    EXPECT_EQ(saver.writes(), 1);
    ASSERT_TRUE(waitFor([&] { return saver.writes() == 2; }, 3000));
    // The 100 ms slack allows for timer jitter. The second write may not come much sooner than
    // kMinGapMs after the first.
    EXPECT_GE(clock.elapsed(), ConfigSaver::kMinGapMs - 100);
    auto reloaded = load();
    // The file holds the last of the three values, 0, so the merged write took the latest state.
    EXPECT_EQ(reloaded->chimeMode, 0);
}

TEST_F(ConfigSaverTest, NothingIsWrittenWhenTheBytesAreTheSame) {
    {
        auto first = load();
        ConfigSaver saver(*first);
        // A clock-time task keeps the same bytes however long the program runs.
        first->tasks.push_back(std::make_unique<_RecordStruct>());
        setFieldText(first->tasks.back()->timeText, QStringLiteral("08:00:00"));
        first->Changed();
        // This first write sets the reference file whose modification time must stay unchanged
        // below.
        ASSERT_TRUE(waitFor([&] { return saver.writes() == 1; }, 2000));
    }
    const QDateTime written = QFileInfo(configPath()).lastModified();
    // Three hours pass before reloading, to show that elapsed time alone does not change a
    // clock-time task's bytes.
    now = now.addSecs(3 * 3600);
    auto o = load();
    ConfigSaver saver(*o);
    o->chimeMode = o->chimeMode; // a dialog confirmed without a change
    o->Changed();
    // SaveNow succeeds with zero writes: an image equal to the file on disk is treated as already
    // saved.
    EXPECT_TRUE(saver.SaveNow());
    EXPECT_EQ(saver.writes(), 0);
    EXPECT_EQ(QFileInfo(configPath()).lastModified(), written);
    EXPECT_TRUE(others().isEmpty());
}

TEST_F(ConfigSaverTest, AFiringIsOnDiskBeforeChangedReturns) {
    auto o = load();
    ConfigSaver saver(*o);
    o->tasks.push_back(std::make_unique<_RecordStruct>());
    o->tasks.back()->fired = 1;
    // A Firing change is written before Changed returns, with no event loop run in between, unlike
    // the delayed writes above.
    o->Changed(Option::Change::Firing);
    // No event served in between: the effect that follows finds it written.
    auto reloaded = load();
    ASSERT_EQ(reloaded->tasks.size(), 1u);
    EXPECT_EQ(reloaded->tasks[0]->fired, 1);
    // Only fired was set, yet the reloaded record carries the start day as its last date.
    EXPECT_EQ(fieldText(reloaded->tasks[0]->lastDate), formatShortDate(kStart.date()));
}

TEST_F(ConfigSaverTest, RunningTimeIsCarriedAtTheEnd) {
    auto o = load();
    ConfigSaver saver(*o);
    auto task = std::make_unique<_RecordStruct>();
    task->triggerKind = TriggerRunTime;
    task->runMinutes = 120;
    // countBase is the run-time count's starting point, as a day-count value of the start moment.
    task->countBase = toDateTimeValue(now);
    o->tasks.push_back(std::move(task));
    EXPECT_TRUE(o->RunningTimeCounts());
    now = now.addSecs(40 * 60);
    // SaveAtEnd writes the running time counted so far. 40 minutes is 40 / 1440 of a day, which
    // the check turns back into minutes.
    EXPECT_TRUE(saver.SaveAtEnd());
    o->Changed(); // after the end nothing is written any more
    EXPECT_FALSE(saver.pending());
    auto reloaded = load();
    ASSERT_EQ(reloaded->tasks.size(), 1u);
    // runTime is stored in days, so multiplying by 24 * 60 gives minutes.
    EXPECT_NEAR(reloaded->tasks[0]->runTime * 24 * 60, 40, 1e-6);
}

TEST(FileErrorText, ChineseWhateverTheLocale) {
    // Each case pairs an errno and an access kind with the exact text. The same errno can read
    // differently for reading and writing, as EACCES, ENOENT and EISDIR show.
    const struct {
        int error;
        FileAccess access;
        const char* want;
    } cases[] = {
        {ENOSPC, FileAccess::Write, "磁盘已满（ENOSPC）"},
        {EDQUOT, FileAccess::Write, "磁盘已满（EDQUOT）"},
        {EROFS, FileAccess::Write, "磁盘只读（EROFS）"},
        {EACCES, FileAccess::Write, "没有写入权限（EACCES）"},
        {EACCES, FileAccess::Read, "没有读取权限（EACCES）"},
        {ENOENT, FileAccess::Write, "文件夹不存在（ENOENT）"},
        {ENOENT, FileAccess::Read, "文件不存在（ENOENT）"},
        {EISDIR, FileAccess::Write, "同名的文件夹占了它的位置（EISDIR）"},
        {EISDIR, FileAccess::Read, "这是一个文件夹（EISDIR）"},
        {EIO, FileAccess::Read, "磁盘读写出错（EIO）"},
        {EXDEV, FileAccess::Write, "系统错误（EXDEV）"},
        {9999, FileAccess::Write, "系统错误（9999）"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileErrorText(c.error, c.access), QString::fromUtf8(c.want)) << c.error;
    // No error number gives the system's English sentence.
    const QRegularExpression chinese(QStringLiteral("^[^A-Za-z]+（(E[A-Z0-9]+|\\d+)）$"));
    for (int error = 1; error < 140; ++error) {
        for (FileAccess access : {FileAccess::Read, FileAccess::Write}) {
            const QString text = fileErrorText(error, access);
            EXPECT_TRUE(chinese.match(text).hasMatch()) << text.toStdString();
        }
    }
}

// Each cause of a failed write: the old file stays whole, no temporary file is left, the user
// is told once per cause with the path and the system's reason, and a later change tries
// again.
TEST_F(ConfigSaverTest, AFileReplacedByAFolderIsToldOnceAndTriedAgain) {
    auto o = load();
    ConfigSaver saver(*o);
    // A folder with a file inside it takes config.bin's place, so the final rename or replace
    // cannot succeed.
    ASSERT_TRUE(QDir().mkpath(configPath() + QStringLiteral("/inside")));
    for (int mode : {0, 1}) {
        o->chimeMode = mode;
        o->Changed();
        // Both tries fail, but the user is told only once about the same cause.
        EXPECT_FALSE(saver.SaveNow());
    }
    ASSERT_EQ(told.size(), 1) << "told once, not at every change";
    // The message is built by saveFailureText from the label, the path and the errno, so the check
    // follows whatever wording it uses.
    EXPECT_EQ(told[0], saveFailureText(QStringLiteral("设置"), configPath(), EISDIR));
    EXPECT_TRUE(told[0].contains(configPath()));
    EXPECT_TRUE(told[0].contains(QStringLiteral("原因：同名的文件夹占了它的位置（EISDIR）")));
    EXPECT_EQ(others(), QStringList{}) << "a temporary file was left behind";
    // The change stays pending after the failure, which is what lets a later change try again.
    EXPECT_TRUE(saver.pending());

    ASSERT_TRUE(QDir(configPath()).removeRecursively());
    o->Changed();
    // Clearing the folder and confirming another change writes the latest value, 1, from the loop
    // above.
    EXPECT_TRUE(saver.SaveNow()) << "the next change writes what the failed one could not";
    EXPECT_EQ(load()->chimeMode, 1);
}

TEST_F(ConfigSaverTest, AFolderThatIsGoneIsTold) {
    // home is a subfolder that is removed after loading, so the write finds no folder at all.
    home = scratch.path() + QStringLiteral("/gone/");
    ASSERT_TRUE(QDir().mkpath(home));
    auto o = load();
    ConfigSaver saver(*o);
    ASSERT_TRUE(QDir(home).removeRecursively());
    o->Changed();
    EXPECT_FALSE(saver.SaveNow());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], saveFailureText(QStringLiteral("设置"), configPath(), ENOENT));
    // The saver reports ENOENT and does not recreate the folder.
    EXPECT_FALSE(QDir(home).exists()) << "nothing is made where the user removed it";
}

TEST_F(ConfigSaverTest, AReadOnlyFolderKeepsTheOldFile) {
    {
        auto first = load();
        first->chimeMode = 0;
        // A first write through SaveConfig gives the old file that a failed write must leave
        // alone.
        ASSERT_TRUE(first->SaveConfig());
    }
    const QByteArray old = readFile(configPath());
    // As root, permissions stop nothing: a read-only mount does.
    Tmpfs mount(scratch.path(), "size=64k");
    if (::geteuid() == 0) {
        ASSERT_TRUE(mount.mounted()) << std::strerror(errno);
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        ASSERT_TRUE(mount.remount(MS_RDONLY, "size=64k"));
    } else {
        // As a normal user, a folder without write permission stops files being created or renamed
        // in it.
        ASSERT_EQ(::chmod(QFile::encodeName(scratch.path()).constData(), 0555), 0);
    }
    auto o = load();
    ConfigSaver saver(*o);
    o->chimeMode = 2;
    o->Changed();
    EXPECT_FALSE(saver.SaveNow());
    // SaveAtEnd tries again on its own, fails again, and adds no second message.
    EXPECT_FALSE(saver.SaveAtEnd()) << "the end tries again, and fails again";
    ASSERT_EQ(told.size(), 1);
    // A read-only mount gives EROFS and a folder without write permission gives EACCES, so either
    // is accepted.
    EXPECT_TRUE(told[0] == saveFailureText(QStringLiteral("设置"), configPath(), EROFS) ||
                told[0] == saveFailureText(QStringLiteral("设置"), configPath(), EACCES))
        << told[0].toStdString();
    EXPECT_EQ(readFile(configPath()), old);
    EXPECT_TRUE(others().isEmpty());
    if (::geteuid() != 0)
        ::chmod(QFile::encodeName(scratch.path()).constData(), 0700);
}

TEST_F(ConfigSaverTest, AFullDiskKeepsTheOldFile) {
    Tmpfs mount(scratch.path(), "size=128k");
    if (!mount.mounted())
        GTEST_SKIP() << "a small tmpfs needs root";
    {
        auto first = load();
        ASSERT_TRUE(first->SaveConfig());
    }
    const QByteArray old = readFile(configPath());
    // Fill the rest of the disk.
    QFile filler(scratch.file(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // 1 KiB blocks are written until a write or flush falls short, so the tmpfs is left with less
    // than a block free.
    while (filler.write(QByteArray(1024, 'x')) == 1024 && filler.flush()) {
    }
    filler.close();

    auto o = load();
    ConfigSaver saver(*o);
    // Forty records of 880 bytes each make an image far larger than the room left.
    for (int i = 0; i < 40; ++i)
        o->tasks.push_back(std::make_unique<_RecordStruct>());
    o->Changed();
    EXPECT_FALSE(saver.SaveNow());
    o->Changed();
    EXPECT_FALSE(saver.SaveNow());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], saveFailureText(QStringLiteral("设置"), configPath(), ENOSPC));
    EXPECT_EQ(readFile(configPath()), old);
    // Only the filler stays beside config.bin, so the half-written temporary file was removed.
    EXPECT_EQ(others(), QStringList{QStringLiteral("filler")});

    // Room again: the end writes what the full disk refused.
    ASSERT_TRUE(QFile::remove(filler.fileName()));
    // With the filler gone, the pending change from the failures is written by SaveAtEnd.
    EXPECT_TRUE(saver.SaveAtEnd());
    EXPECT_EQ(load()->tasks.size(), 40u);
}
