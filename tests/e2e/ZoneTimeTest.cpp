// Zone time and missed reminders in the real program, with the clock set by faketime and the
// computer's zone set explicitly.

#include "tests/core/ConfigBytes.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

namespace {
const QString kTitle = QStringLiteral("Tikko定时提醒");

class ZoneTime : public ProgramTest {
protected:
    // config.bin with the Guangzhou local clock, the extra clocks and the tasks, last written
    // at the given local moment.
    void writeConfig(const std::vector<std::pair<QString, int>>& extraClocks,
                     const std::vector<ConfigBytes::Task>& tasks, const QDateTime& writtenAt) {
        ConfigBytes b;
        b.passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 8);
        b.i32(int32_t(extraClocks.size()));
        for (const auto& [city, hours] : extraClocks)
            b.clock(hours, 0, city, 8);
        b.i32(0).i32(0).i32(0).i32(0).i32(0).bossKey(QStringLiteral("Esc")).i32(0).i32(0);
        b.i32(int32_t(tasks.size()));
        for (const auto& t : tasks)
            b.task(t);
        b.i32(0).i32(0);
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data);
        ASSERT_TRUE(f.flush()); // a later flush would set the time again
        ASSERT_TRUE(f.setFileTime(writtenAt, QFileDevice::FileModificationTime));
    }
    QString configPath() const { return x.homeDir() + QStringLiteral("/config.bin"); }

    ScopedTimeZone shanghai{"Asia/Shanghai"};
};

ConfigBytes::Task reminderAtEight() {
    ConfigBytes::Task t;
    t.type = 1;
    t.speak = 0;
    t.text = QStringLiteral("喝水");
    t.time = QStringLiteral("08:00:00");
    t.grace = 5;
    return t;
}

// Points along a hand standing at v (0 up, 15 right) on the face centred at c that have a
// dark pixel next to them (the hands are thin antialiased lines).
int darkAlong(const QImage& image, QPoint c, int v) {
    const double a = (90 - 6 * v) * M_PI / 180;
    int dark = 0;
    for (int d = 12; d <= 22; ++d) {
        const QPoint p(c.x() + int(std::lround(d * std::cos(a))),
                       c.y() - int(std::lround(d * std::sin(a))));
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor q = image.pixelColor(p + QPoint(dx, dy));
                found = found || (q.red() < 90 && q.green() < 90 && q.blue() < 90);
            }
        dark += found;
    }
    return dark;
}
} // namespace

TEST_F(ZoneTime, ALondonClockShowsSummerTime) {
    // 20:00 in Shanghai is 12:00 UTC, 13:00 in London on 1 July.
    writeConfig({{QStringLiteral("欧洲,英国,London 伦敦"), 0}}, {},
                QDateTime(QDate(2026, 6, 30), QTime(12, 0)));
    program = x.startProgramAt(QStringLiteral("2026-07-01 20:00:00"));
    const QString window = x.waitForWindow(kTitle, program->processId());
    ASSERT_FALSE(window.isEmpty());
    QDeadlineTimer settle(1500);
    waitFor([&] { return settle.hasExpired(); }, 3000);
    QDir().mkpath(screenshotDir());
    const QString png = screenshotDir() + QStringLiteral("/london-summer-main.png");
    ASSERT_TRUE(x.screenshot(png, window));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // The extra clock's face is centred 10 + 60 pixels into its frame, right of the local one.
    const QPoint london(140 + 70, 70);
    EXPECT_GE(darkAlong(image, london, 5), 9) << "the hour hand is not at one o'clock";
    EXPECT_GE(darkAlong(image, london, 0), 9) << "the minute hand is not at twelve";
    EXPECT_LE(darkAlong(image, london, 30), 1) << "no hand points down";
    EXPECT_LE(darkAlong(image, london, 40), 1) << "the hour hand shows Shanghai's eight";
    const QPoint local(70, 70);
    EXPECT_GE(darkAlong(image, local, 40), 9) << "the local clock is not at eight";
}

TEST_F(ZoneTime, AReminderMissedBeforeTheStartIsListedAndRunsOnRunNow) {
    writeConfig({}, {reminderAtEight()}, QDateTime(QDate(2026, 12, 11), QTime(7, 0)));
    program = x.startProgramAt(QStringLiteral("2026-12-11 09:00:00"));
    const QString missed = x.waitForWindow(QStringLiteral("错过的提醒"), program->processId());
    ASSERT_FALSE(missed.isEmpty()) << "the missed reminder was not listed";
    QDir().mkpath(screenshotDir());
    EXPECT_TRUE(x.screenshot(screenshotDir() + QStringLiteral("/missed-reminders.png")));
    // "现在执行" is the window's default button.
    x.pressKeys(missed, {QStringLiteral("Return")});
    EXPECT_FALSE(x.waitForWindow(QStringLiteral("提醒"), program->processId(), 30000).isEmpty())
        << "the reminder did not open on 现在执行";
    // Listed once: a second start finds nothing missed.
    program->terminate();
    ASSERT_TRUE(waitForExit(*program));
    program = x.startProgramAt(QStringLiteral("2026-12-11 09:05:00"));
    ASSERT_FALSE(x.waitForWindow(kTitle, program->processId()).isEmpty());
    QDeadlineTimer settle(3000);
    waitFor([&] { return settle.hasExpired(); }, 5000);
    EXPECT_TRUE(x.visibleWindows(QStringLiteral("错过的提醒"), program->processId()).isEmpty());
}

TEST_F(ZoneTime, AReminderWhoseWindowAWallClockJumpSkippedIsListed) {
    writeConfig({}, {reminderAtEight()}, QDateTime(QDate(2026, 12, 11), QTime(7, 0)));
    ScratchDir dir;
    const QString clockFile = dir.file(QStringLiteral("faketime"));
    const auto setClock = [&](const char* moment) {
        QFile f(clockFile + QStringLiteral(".new"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(moment);
        f.close();
        QFile::remove(clockFile);
        ASSERT_TRUE(QFile::rename(f.fileName(), clockFile));
    };
    setClock("@2026-12-11 07:50:00");
    program = x.startProgramWithClockFile(clockFile);
    ASSERT_FALSE(x.waitForWindow(kTitle, program->processId()).isEmpty());
    // Twenty minutes on, past the whole window 08:00..08:05.
    setClock("@2026-12-11 08:10:00");
    EXPECT_FALSE(
        x.waitForWindow(QStringLiteral("错过的提醒"), program->processId(), 90000).isEmpty())
        << "the jump was not noticed or the task not listed";
    EXPECT_TRUE(x.visibleWindows(QStringLiteral("提醒"), program->processId()).isEmpty())
        << "the reminder fired although its window had passed";
}
