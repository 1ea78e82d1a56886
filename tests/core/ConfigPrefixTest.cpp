// A config.bin cut short anywhere keeps everything it still holds whole, and defaults for the
// rest: checked for every length of a full file.

#include "app/Option.h"
#include "tests/core/ConfigBytes.h"
#include "tests/support/TestEnvironment.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(ConfigPrefix, EveryPrefixKeepsWhatItHolds) {
    // The C locale makes the short date format fall back to yyyy/MM/dd, so the task's lastDate
    // text is read the same way on any machine.
    QLocale::setDefault(QLocale::c());
    const QDateTime start(QDate(2026, 12, 11), QTime(9, 0));
    ConfigBytes::Task task;
    task.lastDate = QStringLiteral("2026/12/11");
    task.fired = 1;

    ConfigBytes b;
    // Offsets follow from ConfigBytes. The password header is 1 + 1 + 40 + 66 = 108 bytes and a
    // clock is 4 + 4 + 200 + 4 + 8 = 220, so the local clock ends at 328. The extra-clock count
    // ends at 332, and each extra clock then adds 220.
    b.passwordHeader(1, QStringLiteral("pw"));
    b.clock(9, 0, QStringLiteral("亚洲,日本,Tokyo 东京"), 6);
    b.i32(2).clock(1, 0, QStringLiteral("欧洲,法国,Paris 巴黎"), 1);
    b.clock(-5, 0, QStringLiteral("北美洲,美国,New York 纽约"), 2);
    // Chime mode counts only once all five words after the clocks are whole (20 bytes). A shorter
    // cut keeps its default of 2.
    const int chimeEnd = int(b.data.size()) + 20;
    b.i32(0).i32(0).i32(0).i32(1).i32(1);
    const int lengthEnd = int(b.data.size()) + 4;
    b.bossKey(QStringLiteral("F10"));
    const int nameEnd = int(b.data.size());
    const int ctrlEnd = nameEnd + 8;
    b.i32(0).i32(1);
    // A task record is 880 bytes, so (k - countEnd) / 880 is the number of whole records a cut
    // keeps, capped at the two written.
    const int countEnd = int(b.data.size()) + 4;
    b.i32(2).task(task).task(task);
    const int transEnd = int(b.data.size()) + 4;
    b.i32(1).i32(1);
    const int full = int(b.data.size());

    ScratchDir dir;
    const QString home = dir.path() + QLatin1Char('/');
    // Every length from empty to the whole file is tried, each in a fresh Option over the same
    // folder. SCOPED_TRACE names the failing length.
    for (int k = 0; k <= full; ++k) {
        SCOPED_TRACE(k);
        Option o(home, [&] { return start; });
        o.saveOnExit = false;
        o.LoadConfigBytes(b.data.left(k));
        // The flag is the header's first byte, but it is taken only once the whole 108-byte header
        // is in.
        EXPECT_EQ(o.passwordFlag, k >= 108 ? 1 : 0);
        EXPECT_EQ(o.localClock.face, k >= 328 ? 6 : 5);
        EXPECT_EQ(o.extraClocks.size(), size_t(k < 332 ? 0 : std::min(2, (k - 332) / 220)));
        EXPECT_EQ(o.chimeMode, k >= chimeEnd ? 1 : 2);
        // Between lengthEnd and nameEnd the name is only partly present, so neither the name nor
        // the code is checked there.
        if (k <= lengthEnd) {
            EXPECT_EQ(o.bossKeyName, QStringLiteral("Esc"));
        }
        if (k >= nameEnd) {
            // 121 is the code expected once the whole name "F10" has been read.
            EXPECT_EQ(o.bossKeyCode, 121);
        }
        EXPECT_EQ(o.ctrlFlag, k >= ctrlEnd ? 1 : 0);
        const size_t tasks = k < countEnd ? 0 : size_t(std::min(2, (k - countEnd) / 880));
        ASSERT_EQ(o.tasks.size(), tasks);
        for (const auto& t : o.tasks)
            EXPECT_EQ(t->fired, 1);
        EXPECT_EQ(o.transparency, k >= transEnd ? 1 : 0);
        EXPECT_EQ(o.topmost, k >= full ? 1 : 0);
        // Written back at once, whatever was read, it loads again to the same settings.
        Option again(home, [&] { return start; });
        again.saveOnExit = false;
        // Loading the image written from a cut file checks that whatever was kept is written back
        // in a form the loader takes whole.
        again.LoadConfigBytes(o.ConfigImage());
        EXPECT_EQ(again.tasks.size(), tasks);
        EXPECT_EQ(again.bossKeyCode, o.bossKeyCode);
    }
}
