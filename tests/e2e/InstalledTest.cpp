// The program installed under a prefix finds its data in share/tikko-timer/ and keeps the
// user's settings and sounds in the user's config folder, never beside itself.

#include "tests/support/CaptureLog.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

TEST(Installed, FindsItsDataAndKeepsSettingsInTheConfigFolder) {
    XSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ScratchDir prefix;
    QProcess install;
    install.start(QStringLiteral(TIKKO_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TIKKO_BUILD_DIR),
                   QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    for (const char* voice : {"male", "female", "synthetic"}) {
        for (const char* file : {"voxlet.lib", "voxlet.ndx", "voxletabc.lib"}) {
            EXPECT_TRUE(
                QFile::exists(prefix.file(QStringLiteral("share/tikko-timer/voices/%1/%2")
                                              .arg(QLatin1String(voice), QLatin1String(file)))))
                << voice << '/' << file;
        }
    }

    QProcessEnvironment env = x.environment();
    env.remove(QStringLiteral("TIKKO_HOME"));
    const QString config = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(prefix.file(QStringLiteral("bin/TikkoTimer")), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_FALSE(x.waitForWindow(QStringLiteral("Tikko定时提醒"), program.processId()).isEmpty())
        << "the installed program showed no window";

    // The start announcement: a bell, then syllables from the installed voice files.
    EXPECT_TRUE(waitFor([&] { return readCapture(x.captureDir().toStdString()).size() > 3; }))
        << "the voice files in share/tikko-timer were not found";
    const QDir media(config + QStringLiteral("/TikkoTimer/media"));
    EXPECT_FALSE(media.entryList({QStringLiteral("*.wav")}, QDir::Files).isEmpty())
        << "the media folder was not filled with the shipped sounds";

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(waitForExit(program));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QFileInfo(config + QStringLiteral("/TikkoTimer/config.bin")).size(), 382);
    EXPECT_FALSE(QFile::exists(prefix.file(QStringLiteral("bin/config.bin"))));
    EXPECT_FALSE(QFile::exists(prefix.file(QStringLiteral("share/tikko-timer/config.bin"))));
}
