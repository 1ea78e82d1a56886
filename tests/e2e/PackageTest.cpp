// The Debian package as users get it: stripped binaries, the licence summary where Debian
// keeps it, and the packages it needs at run time.

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Runs a command; its standard output, or an empty text when it failed.
QString run(const QString& program, const QStringList& args, const QString& folder = {}) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

TEST(Package, StrippedWithItsCopyrightAndDependencies) {
    ScratchDir out;
    run(QStringLiteral(TIKKO_CPACK_COMMAND),
        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
         QStringLiteral(TIKKO_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out.path()});
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << "no package was made";
    const QString deb = out.file(debs.first());

    const QString depends =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    for (const char* needed : {"qt6-translations-l10n", "qt6-qpa-plugins", "libqt6sql6-sqlite"})
        EXPECT_TRUE(depends.contains(QLatin1String(needed))) << needed;

    ScratchDir tree;
    run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, tree.path()});
    QFile copyright(tree.file(QStringLiteral("usr/share/doc/tikko-timer/copyright")));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly)) << "no /usr/share/doc/tikko-timer/copyright";
    const QString text = QString::fromUtf8(copyright.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nFiles: *\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nLicense: GPL-3+\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("/usr/share/common-licenses/GPL-3")));

    int binaries = 0;
    for (QDirIterator it(tree.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.read(4) != QByteArray("\x7f"
                                                                    "ELF"))
            continue;
        ++binaries;
        const QString sections = run(QStringLiteral("readelf"), {QStringLiteral("-S"), file});
        EXPECT_FALSE(sections.contains(QStringLiteral(".debug_info")))
            << file.toStdString() << " carries debug information";
        EXPECT_FALSE(sections.contains(QStringLiteral(".symtab")))
            << file.toStdString() << " is not stripped";
    }
    EXPECT_GE(binaries, 3) << "the program, the engine and its command-line speaker";
}
