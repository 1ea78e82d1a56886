// The settings dialog of the real program on a private X server, driven like a user would.

#include "clock/TimeDatabase.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>

namespace {
const QString kTitle = QStringLiteral("Tikko定时提醒");
const QString kSettingsTitle = QStringLiteral("设置");
const QString kSelectTitle = QStringLiteral("时钟设置");

// Places inside the windows, from their layouts.
const QPoint kSettingsButtonFromRight(44 - 21, 134 + 20); // main window, SpeedButton1
const QPoint kAddButton(656 + 48, 314 + 14);              // settings, BitBtn4
const QPoint kSaveButton(240 + 70, 526 + 18);             // settings, SpeedButton2
const QPoint kConfirmChoice(330 + 70, 522 + 18);          // clock selection, SpeedButton2

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int32_t i32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<int32_t>(bytes.constData() + offset);
}

// Home, then Down to the entry: each step is a pick, as the user's would be.
QStringList keysToEntry(int index) {
    QStringList keys{QStringLiteral("Home")};
    for (int i = 0; i < index; ++i)
        keys << QStringLiteral("Down");
    return keys;
}

// Pixels of a part of an image that are not the windows' light grey.
int paintedPixels(const QImage& image, const QRect& part) {
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) != 0xf0f0f0 ? 1 : 0;
    return n;
}

class SettingsEndToEnd : public ProgramTest {
protected:
    qint64 pid() const { return program->processId(); }
    void click(const QString& window, QPoint at) const { x.click(window, at); }
    QImage grab(const QString& window) const {
        const QString png = scratch.file(QStringLiteral("window.png"));
        QFile::remove(png);
        x.screenshot(png, window);
        return QImage(png);
    }
    bool mainShown() const { return !x.visibleWindows(kTitle, pid()).isEmpty(); }

    ScratchDir scratch;
};
} // namespace

TEST_F(SettingsEndToEnd, AddingATokyoClockAndABossKeyTakesEffectAtOnceAndIsKept) {
    // Where the city is in the lists the clock selection dialog shows.
    TimeDatabase db;
    ASSERT_TRUE(db.Open(programBinDir() + QStringLiteral("/time.mdb")))
        << db.ErrorText().toStdString();
    const QString asia = QStringLiteral("亚洲"), japan = QStringLiteral("日本");
    const int region = int(db.Regions().values.indexOf(asia));
    const int country = int(db.Countries(asia).values.indexOf(japan));
    const int city = int(db.Cities(asia, japan).values.indexOf(QStringLiteral("Tokyo 东京")));
    ASSERT_GE(region, 0);
    ASSERT_GE(country, 0);
    ASSERT_GE(city, 0);

    const QString config = x.environment().value(QStringLiteral("XDG_CONFIG_HOME"));
    ASSERT_TRUE(config.startsWith(QDir::tempPath() + QLatin1Char('/'))) << "not the real one";
    const QString autostartEntry = config + QStringLiteral("/autostart/TikkoTimer.desktop");

    program = x.startProgram();
    const QString main = x.waitForWindow(kTitle, pid());
    ASSERT_FALSE(main.isEmpty()) << "the main window never appeared";
    ASSERT_EQ(x.windowSize(main), QSize(200, 183));

    click(main, QPoint(200 - kSettingsButtonFromRight.x(), kSettingsButtonFromRight.y()));
    const QString settings = x.waitForWindow(kSettingsTitle, pid());
    ASSERT_FALSE(settings.isEmpty()) << "设置 did not open the settings dialog";
    // The boss key list is third in the tab order, after the zone field and its button.
    x.pressKeys(settings,
                QStringList{QStringLiteral("Tab"), QStringLiteral("Tab")} + keysToEntry(41)); // F5

    click(settings, kAddButton);
    const QString select = x.waitForWindow(kSelectTitle, pid());
    ASSERT_FALSE(select.isEmpty()) << "添加 did not open the clock selection dialog";
    // The region list has the focus; the country and city lists follow in the tab order.
    x.pressKeys(select, keysToEntry(region) + QStringList{QStringLiteral("Tab")} +
                            keysToEntry(country) + QStringList{QStringLiteral("Tab")} +
                            keysToEntry(city));
    click(select, kConfirmChoice);
    ASSERT_TRUE(waitFor([&] { return x.visibleWindows(kSelectTitle, pid()).isEmpty(); }));

    const QString shots = screenshotDir();
    const bool keepShots = !shots.isEmpty() && QDir().mkpath(shots);
    if (keepShots)
        grab(settings).save(shots + QStringLiteral("/settings-dialog.png"));
    click(settings, kSaveButton);
    ASSERT_TRUE(waitFor([&] { return x.visibleWindows(kSettingsTitle, pid()).isEmpty(); }))
        << "确定保存 did not close the dialog";
    ASSERT_TRUE(waitFor([&] { return x.windowSize(main) == QSize(340, 183); }))
        << "the main window did not grow for the new clock";

    // The new clock face is painted to the right of the local one.
    QImage shot;
    ASSERT_TRUE(waitFor([&] {
        shot = grab(main);
        return shot.width() == 340 && paintedPixels(shot, QRect(140, 0, 140, 140)) > 3000;
    })) << "no clock face where the Tokyo clock should be";
    if (keepShots)
        shot.save(shots + QStringLiteral("/settings-tokyo-added.png"));

    // Saving wrote the autostart entry (auto-start is on by default) and grabbed the new key.
    EXPECT_TRUE(QFile::exists(autostartEntry));
    const QString exec =
        QFileInfo(programBinDir() + QStringLiteral("/TikkoTimer")).absoluteFilePath();
    EXPECT_TRUE(readFile(autostartEntry).contains(("\nExec=\"" + exec + "\"\n").toUtf8()))
        << "the entry does not start this program by its absolute path";
    x.xdotool({QStringLiteral("key"), QStringLiteral("F5")});
    EXPECT_TRUE(waitFor([&] { return !mainShown(); })) << "F5 did not hide the window";
    x.xdotool({QStringLiteral("key"), QStringLiteral("F5")});
    EXPECT_TRUE(waitFor([&] { return mainShown(); })) << "F5 did not show the window again";

    ::kill(pid_t(pid()), SIGTERM);
    ASSERT_TRUE(waitForExit(*program));
    const QByteArray bytes = readFile(x.homeDir() + QStringLiteral("/config.bin"));
    // Password header, local clock, then the number of extra clocks and the clocks.
    ASSERT_GE(bytes.size(), 332 + 220);
    EXPECT_EQ(i32At(bytes, 328), 1);
    EXPECT_EQ(i32At(bytes, 332), 9);
    EXPECT_EQ(i32At(bytes, 336), 0);
    const QString cityText =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 340), 100);
    EXPECT_EQ(cityText.left(cityText.indexOf(QChar(0))), QStringLiteral("亚洲,日本,Tokyo 东京"));
    // The boss key name "F5" follows the five words after the clocks.
    const int key = 332 + 220 + 5 * 4;
    EXPECT_EQ(i32At(bytes, key), 4);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + key + 4), 2),
              QStringLiteral("F5"));
}
