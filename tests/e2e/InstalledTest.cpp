// The program installed under a prefix finds its data in share/tikko-timer/ and keeps the
// user's settings and sounds in the user's config folder, never beside itself. The libraries
// go to the folder the builder chose.

#include "tests/support/CaptureLog.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/support/XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

// The program needs an X display for its window; the install step runs cmake --install from the
// build tree into a scratch prefix, so the files checked below come from the install rules alone.
TEST(Installed, FindsItsDataAndKeepsSettingsInTheConfigFolder) {
    XSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ScratchDir prefix;
    QProcess install;
    install.start(QStringLiteral(TIKKO_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TIKKO_BUILD_DIR),
                   QStringLiteral("--prefix"), prefix.path()});
    // waitForFinished returns false after two minutes without an end, and the assert then stops
    // the test before it checks a half-done install.
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    // Three voices times three files gives nine checks, and each failure names its voice and file.
    for (const char* voice : {"male", "female", "synthetic"}) {
        for (const char* file : {"voxlet.lib", "voxlet.ndx", "voxletabc.lib"}) {
            EXPECT_TRUE(
                QFile::exists(prefix.file(QStringLiteral("share/tikko-timer/voices/%1/%2")
                                              .arg(QLatin1String(voice), QLatin1String(file)))))
                << voice << '/' << file;
        }
    }

    // With TIKKO_HOME removed, the installed program has no folder handed to it and must find its
    // data from where it is installed. The session's XDG_CONFIG_HOME is where its settings are
    // expected.
    QProcessEnvironment env = x.environment();
    env.remove(QStringLiteral("TIKKO_HOME"));
    const QString config = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    QProcess program;
    program.setProcessEnvironment(env);
    // Only stderr is forwarded to the test's own output; stdout stays in the QProcess channel.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(prefix.file(QStringLiteral("bin/TikkoTimer")), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The window must match both the title and the child's pid, so a window with the same title
    // from another process does not count.
    ASSERT_FALSE(x.waitForWindow(QStringLiteral("Tikko定时提醒"), program.processId()).isEmpty())
        << "the installed program showed no window";

    // The start announcement: a bell, then syllables from the installed voice files.
    EXPECT_TRUE(waitFor([&] { return readCapture(x.captureDir().toStdString()).size() > 3; }))
        << "the voice files in share/tikko-timer were not found";
    // The media folder sits under the config folder, and any .wav file there shows the shipped
    // sounds were copied in after start.
    const QDir media(config + QStringLiteral("/TikkoTimer/media"));
    EXPECT_FALSE(media.entryList({QStringLiteral("*.wav")}, QDir::Files).isEmpty())
        << "the media folder was not filled with the shipped sounds";

    ::kill(pid_t(program.processId()), SIGTERM);
    // The exit code is read only after the SIGTERM exit, and the settings file is checked after
    // that, so anything written on shutdown is included.
    ASSERT_TRUE(waitForExit(program));
    EXPECT_EQ(program.exitCode(), 0);
    // QFileInfo::size gives 0 for a missing file, so a settings file that was never written fails
    // here as well as one of the wrong size.
    EXPECT_EQ(QFileInfo(config + QStringLiteral("/TikkoTimer/config.bin")).size(), 382);
    // A config.bin beside the binary or in the data folder fails the test, wherever the program
    // might have put it instead.
    EXPECT_FALSE(QFile::exists(prefix.file(QStringLiteral("bin/config.bin"))));
    EXPECT_FALSE(QFile::exists(prefix.file(QStringLiteral("share/tikko-timer/config.bin"))));
}

namespace {
// Runs a command with stdout and stderr merged and returns all of its text. If exitCode is given,
// it gets -1 when the process runs past three minutes or crashes, so a killed run never reads as
// status 0.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ended = p.waitForFinished(180000);
    if (exitCode)
        *exitCode = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}
} // namespace

// Without a choice the libraries go to Debian's multiarch folder, as dpkg-architecture names
// it; a folder given when the tree is made is kept, then and at every later configure; a tree
// made before the multiarch rule, holding GNUInstallDirs' own "lib", is moved.
TEST(Installed, LibraryFolderIsTheOneGivenElseMultiarch) {
    int status = -1;
    // trimmed drops the trailing newline, so for example "x86_64-linux-gnu\n" gives lib as
    // "lib/x86_64-linux-gnu".
    const QString multiarch =
        run(QStringLiteral("dpkg-architecture"), {QStringLiteral("-qDEB_HOST_MULTIARCH")}, &status)
            .trimmed();
    ASSERT_EQ(status, 0) << "dpkg-architecture (dpkg-dev) is needed";
    const QString lib = QStringLiteral("lib/") + multiarch;

    // The seed file, loaded with -C, makes a fresh tree look like one configured earlier. Its
    // cache holds CMAKE_INSTALL_LIBDIR as plain "lib" and the internal last-prefix entry of
    // GNUInstallDirs.
    ScratchDir scratch;
    const QString oldTree = scratch.file(QStringLiteral("old-tree.cmake"));
    QFile seed(oldTree);
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write("set(CMAKE_INSTALL_LIBDIR lib CACHE PATH \"\")\n"
               "set(_GNUInstallDirs_LAST_CMAKE_INSTALL_PREFIX /usr/local CACHE INTERNAL \"\")\n");
    seed.close();
    // Each case holds a trace name, extra configure options, and the expected library folder
    // relative to the install prefix.
    const struct {
        const char* name;
        QStringList options;
        QString want;
    } cases[] = {
        {"default", {}, lib},
        {"lib given", {QStringLiteral("-DCMAKE_INSTALL_LIBDIR=lib")}, QStringLiteral("lib")},
        {"lib64 given", {QStringLiteral("-DCMAKE_INSTALL_LIBDIR=lib64")}, QStringLiteral("lib64")},
        {"tree from before", {QStringLiteral("-C"), oldTree}, lib},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own tree named after it, with spaces turned into dashes ("lib given"
        // becomes "lib-given"), so no cache carries over between cases.
        const QString tree =
            scratch.file(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        // The case options come after the fixed arguments, using the same generator as the running
        // build.
        const QStringList configure = QStringList{QStringLiteral("-S"),
                                                  QStringLiteral(TIKKO_SOURCE_DIR),
                                                  QStringLiteral("-B"),
                                                  tree,
                                                  QStringLiteral("-G"),
                                                  QStringLiteral(TIKKO_CMAKE_GENERATOR),
                                                  QStringLiteral("-DTIKKO_BUILD_TESTS=OFF"),
                                                  QStringLiteral("-DTIKKO_BUILD_BENCH=OFF")} +
                                      c.options;
        // Configured again as a build does, without the options: the folder stays.
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 runs the full configure. Pass 1 gives only the tree, so cmake works from the
            // cache alone, and the expected folder must survive without the options.
            const QString log = run(QStringLiteral(TIKKO_CMAKE_COMMAND),
                                    pass == 0 ? configure : QStringList{tree}, &status);
            ASSERT_EQ(status, 0) << log.toStdString();
            // The install script generated for the voxlet subfolder holds the shared library rule.
            // The regex captures the quoted text after DESTINATION.
            QFile rules(tree + QStringLiteral("/voxlet/cmake_install.cmake"));
            ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(rules.readAll());
            const QRegularExpression destination(
                QStringLiteral(R"re(DESTINATION "([^"]*)" TYPE SHARED_LIBRARY)re"));
            const QRegularExpressionMatch m = destination.match(text);
            ASSERT_TRUE(m.hasMatch()) << "no install rule for libvoxlet";
            // The expected text keeps ${CMAKE_INSTALL_PREFIX}/ literally, as the script stores it
            // unexpanded; pass + 1 tells which configure failed.
            EXPECT_EQ(m.captured(1).toStdString(),
                      (QStringLiteral("${CMAKE_INSTALL_PREFIX}/") + c.want).toStdString())
                << "configure " << pass + 1;
        }
    }
}
