// The command line of a second start, obeyed by the running copy on a real X server.

#include "tests/support/CaptureLog.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
const QString kTitle = QStringLiteral("Tikko定时提醒");

using Outcome = XSession::Outcome;

// Adds a second copy, `started`, which this test launches itself; TearDown ends it after the base
// class has ended `program`.
class CommandLine : public ProgramTest {
protected:
    void TearDown() override {
        ProgramTest::TearDown();
        end(started);
    }
    // A second start with these arguments, run to its end.
    Outcome run(const QStringList& args, const QProcessEnvironment& env = {}) const {
        // Runs a second start with these arguments to completion and returns its exit code,
        // standard output and standard error.
        return x.runProgram(args, env);
    }
    qint64 pid() const { return program->processId(); }
    // Counts only visible windows with the main title that belong to the running copy's process.
    bool mainShown() const { return !x.visibleWindows(kTitle, pid()).isEmpty(); }
    // Playback is measured as the number of files in the capture directory, so checks compare
    // counts taken before and after a command.
    size_t soundsPlayed() const { return capturedFileNames(x.captureDir().toStdString()).size(); }

    std::unique_ptr<QProcess> started;
};
} // namespace

TEST_F(CommandLine, EachCommandActsOnTheRunningCopy) {
    program = x.startProgram();
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());

    EXPECT_EQ(run({QStringLiteral("--toggle")}).exitCode, 0);
    // The second start exits before the running copy acts, so the window state is polled rather
    // than checked at once.
    ASSERT_TRUE(waitFor([&] { return !mainShown(); })) << "--toggle did not hide the window";
    EXPECT_EQ(run({QStringLiteral("--toggle")}).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return mainShown(); })) << "--toggle did not show it again";

    EXPECT_EQ(run({QStringLiteral("--stopwatch")}).exitCode, 0);
    EXPECT_FALSE(x.waitForWindow(QStringLiteral("秒表"), pid()).isEmpty());
    EXPECT_EQ(run({QStringLiteral("--countdown")}).exitCode, 0);
    EXPECT_FALSE(x.waitForWindow(QStringLiteral("倒计时秒表"), pid()).isEmpty());

    const size_t before = soundsPlayed();
    EXPECT_EQ(run({QStringLiteral("--speak-time")}).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return soundsPlayed() > before; })) << "--speak-time said nothing";
    // Speaking the time must not end the running copy.
    EXPECT_EQ(program->state(), QProcess::Running);
    // Nothing changed, so nothing was written, by the running copy or by the commands' starts.
    EXPECT_FALSE(QFile::exists(x.homeDir() + QStringLiteral("/config.bin")));
}

TEST_F(CommandLine, WithoutARunningCopy) {
    // Each of these commands needs a running copy. Without one, it exits non-zero with a message
    // containing 没有运行, plays nothing and writes no settings.
    for (const char* command : {"--speak-time", "--stopwatch", "--countdown"}) {
        SCOPED_TRACE(command);
        const Outcome o = run({QString::fromLatin1(command)});
        EXPECT_NE(o.exitCode, 0);
        EXPECT_TRUE(o.err.contains(QStringLiteral("没有运行"))) << o.err.toStdString();
    }
    EXPECT_EQ(soundsPlayed(), 0u);
    EXPECT_FALSE(QFile::exists(x.homeDir() + QStringLiteral("/config.bin")));

    // --toggle starts the program instead, and that copy then hears the next one.
    started = x.startProgram({}, {QStringLiteral("--toggle")});
    const QString window = x.waitForWindow(kTitle, started->processId());
    ASSERT_FALSE(window.isEmpty()) << "--toggle did not start the program";
    EXPECT_EQ(run({QStringLiteral("--toggle")}).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return x.visibleWindows(kTitle, started->processId()).isEmpty(); }));
}

TEST_F(CommandLine, HelpAndUnknownOptionsNeedNoDisplay) {
    QProcessEnvironment env = x.environment();
    // With DISPLAY removed, help and option errors must be handled before any connection to an X
    // server.
    env.remove(QStringLiteral("DISPLAY"));
    const Outcome help = run({QStringLiteral("--help")}, env);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--toggle", "--speak-time", "--stopwatch", "--countdown", "--lunar"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    const Outcome wrong = run({QStringLiteral("--toggel")}, env);
    // A misspelt option exits with 2, and standard error names the unrecognised text.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("--toggel")));
}

TEST_F(CommandLine, LunarDatesNeedNoDisplayAndLeaveTheRunningCopyAlone) {
    QProcessEnvironment env = x.environment();
    env.remove(QStringLiteral("DISPLAY"));
    // The arguments mix valid dates, an impossible date, a date before the covered range and a
    // word. The valid dates still print one line each, in argument order, and each error is
    // reported in the order its argument appeared.
    const Outcome lunar = run(
        {QStringLiteral("--lunar"), QStringLiteral("2026-12-13"), QStringLiteral("2027-02-05"),
         QStringLiteral("2027-02-06"), QStringLiteral("2023-03-22"), QStringLiteral("2026-02-30"),
         QStringLiteral("1900-01-01"), QStringLiteral("明天"), QStringLiteral("2027-04-05")},
        env);
    // A single bad date makes the exit code 2 even though the good dates were answered.
    EXPECT_EQ(lunar.exitCode, 2) << "unreadable and out-of-range dates fail the run";
    EXPECT_EQ(lunar.out, QStringLiteral("2026-12-13\t丙午马年\t冬月初五\t\t\n"
                                        "2027-02-05\t丙午马年\t腊月廿九\t\t除夕\n"
                                        "2027-02-06\t丁未羊年\t正月初一\t\t春节\n"
                                        "2023-03-22\t癸卯兔年\t闰二月初一\t\t\n"
                                        "2027-04-05\t丁未羊年\t二月廿九\t清明\t清明\n"));
    const QStringList errors = lunar.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), 3) << lunar.err.toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("2026-02-30")));
    EXPECT_TRUE(errors[1].contains(QStringLiteral("1900-01-01")));
    // The out-of-range error also states where the covered days begin.
    EXPECT_TRUE(errors[1].contains(QStringLiteral("1901-02-19"))) << "names the covered days";
    EXPECT_TRUE(errors[2].contains(QStringLiteral("明天")));

    // No date: today, by the wall clock.
    const Outcome today =
        x.runProgramAt(QStringLiteral("2027-02-06 12:00:00"), {QStringLiteral("--lunar")}, env);
    EXPECT_EQ(today.exitCode, 0) << today.err.toStdString();
    EXPECT_EQ(today.out, QStringLiteral("2027-02-06\t丁未羊年\t正月初一\t\t春节\n"));

    // Nothing was written: no settings, no instance lock.
    for (const QString& dir : {x.homeDir(), env.value(QStringLiteral("XDG_RUNTIME_DIR")),
                               env.value(QStringLiteral("XDG_CONFIG_HOME"))})
        EXPECT_TRUE(QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
            << dir.toStdString();

    // A running copy is left alone: the answer comes from this process.
    program = x.startProgram();
    ASSERT_FALSE(x.waitForWindow(kTitle, pid()).isEmpty());
    // The date comes before --lunar here, and the answer still comes from this process while the
    // running copy's window stays shown.
    const Outcome again = run({QStringLiteral("2027-02-06"), QStringLiteral("--lunar")}, env);
    EXPECT_EQ(again.exitCode, 0) << "a date before --lunar counts too";
    EXPECT_EQ(again.out, QStringLiteral("2027-02-06\t丁未羊年\t正月初一\t\t春节\n"));
    EXPECT_TRUE(mainShown());

    // A request for the running copy cannot go with it: refused, not dropped unseen.
    const Outcome clash = run({QStringLiteral("--lunar"), QStringLiteral("--toggle")}, env);
    // Mixing --lunar with a command meant for the running copy is rejected whole. Nothing goes to
    // standard output, standard error names --toggle, and the running copy's window stays shown.
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_TRUE(clash.out.isEmpty()) << clash.out.toStdString();
    EXPECT_TRUE(clash.err.contains(QStringLiteral("--toggle"))) << clash.err.toStdString();
    EXPECT_TRUE(mainShown()) << "the running copy was toggled";
}
