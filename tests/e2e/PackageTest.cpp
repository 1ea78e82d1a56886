// The Debian packages as users and other programs get them: lintian clean, stripped, the
// library split out with what a program needs to build against it, and manual pages that
// agree with the programs. The packages are made once per run (the e2e_package_build test).

#include "tests/support/CaptureLog.h"
#include "tests/support/Sounds.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {
// Both macros are string literals from the build; TIKKO_LIBDIR is joined onto "usr/" by literal
// concatenation, so kLibDir is a path relative to an unpacked tree's root, never an absolute one.
const QString kVersion = QStringLiteral(TIKKO_VERSION);
const QString kLibDir = QStringLiteral("usr/" TIKKO_LIBDIR);

// A process that timed out, failed to start or crashed leaves all three members at their defaults:
// code -1 and both streams empty.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// Runs a command to its end; a failure to start or a crash counts as code -1.
Result run(const QString& program, const QStringList& args,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
           const QString& folder = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, args);
    Result r;
    // The limit is five minutes. A timeout returns the default Result just as a failed start does,
    // so no partial output is ever reported.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    // Output is read only after the process has finished, so each stream comes back whole.
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs a command that must succeed; its standard output.
QString output(const QString& program, const QStringList& args,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
               const QString& folder = {}) {
    const Result r = run(program, args, env, folder);
    // ADD_FAILURE records the failure but does not stop the test. The caller still gets stdout,
    // which is empty for code -1, so later checks fail on that content instead of aborting here.
    if (r.code != 0) {
        ADD_FAILURE() << program.toStdString() << ' ' << args.join(' ').toStdString() << ": "
                      << r.out.toStdString() << r.err.toStdString();
    }
    return r.out;
}

// dpkg-deb -f prints a single control field. trimmed() drops only the outer whitespace, so a
// multi-line field such as Description keeps its inner newlines.
QString field(const QString& deb, const char* name) {
    return output(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QLatin1String(name)})
        .trimmed();
}

// The package files by package name, from the folder the fixture filled.
std::map<QString, QString> builtPackages() {
    std::map<QString, QString> debs;
    const QDir dir(QStringLiteral(TIKKO_PACKAGE_DIR));
    for (const QString& name : dir.entryList({QStringLiteral("*.deb")}, QDir::Files))
        debs[field(dir.filePath(name), "Package")] = dir.filePath(name);
    return debs;
}

// Each test reads the package folder afresh and unpacks into its own ScratchDir, so no test sees
// another test's trees.
class Package : public ::testing::Test {
protected:
    void SetUp() override {
        debs = builtPackages();
        // A std::map count is 0 or 1, so this asserts that each package is present. An ASSERT in
        // SetUp skips the test body when any of the four is missing.
        for (const char* name : {"tikko-timer", "tikko-timer-data", "libvoxlet1", "libvoxlet-dev"})
            ASSERT_EQ(debs.count(QLatin1String(name)), 1u) << name << " was not made";
    }
    // The package's files, unpacked into root (a fresh folder by default).
    QString extract(const char* package, const QString& root = {}) {
        // By default the folder is named after the package, so a second call for the same package
        // unpacks into the same folder again.
        const QString into = root.isEmpty() ? trees.file(QLatin1String(package)) : root;
        // debs[package] converts the name to a QString key. An unknown name would insert an empty
        // path, which makes dpkg-deb fail through output().
        output(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), debs[package], into});
        return into;
    }
    QString controlFile(const char* package, const char* file) {
        // dpkg-deb -e unpacks the control area into the folder. A file the package lacks fails to
        // open and yields an empty string, which the tests use to check that postinst and postrm
        // are absent.
        const QString dir = trees.file(QLatin1String(package) + QStringLiteral(".control"));
        output(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), debs[package], dir});
        QFile f(dir + QLatin1Char('/') + QLatin1String(file));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::map<QString, QString> debs;
    ScratchDir trees;
};

// gzip -dc writes the decompressed text to stdout and leaves the file in place.
QString gunzipped(const QString& path) {
    return output(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
}
} // namespace

TEST_F(Package, EachIsLintianClean) {
    // Exactly the four packages SetUp requires, and no extra ones.
    EXPECT_EQ(debs.size(), 4u);
    for (const auto& [name, deb] : debs) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(field(deb, "Version"), kVersion);
        EXPECT_EQ(field(deb, "Source"), QStringLiteral("tikko-timer"));
        // The comparison holds only when tikko-timer-data is "all" and each of the other three has
        // some other architecture.
        EXPECT_EQ(field(deb, "Architecture") == QStringLiteral("all"),
                  name == QStringLiteral("tikko-timer-data"));
        // Informational tags are not shown by default, errors and warnings are.
        const Result lint = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"),
                                                            QStringLiteral("error,warning"), deb});
        // With --fail-on error,warning, lintian exits non-zero on any error or warning tag.
        EXPECT_EQ(lint.code, 0) << lint.out.toStdString() << lint.err.toStdString();
        // MultilineOption lets ^ match at every line start, so any line beginning "E: " or "W: "
        // fails the test even if the exit code was 0.
        EXPECT_FALSE(lint.out.contains(
            QRegularExpression(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)))
            << lint.out.toStdString();
    }
}

TEST_F(Package, StrippedWithChangelogCopyrightAndDependencies) {
    // The checks below are substring tests, so further dependencies or alternatives are allowed.
    // The "(= version)" forms pin the library and data to this exact build.
    const QString depends = field(debs["tikko-timer"], "Depends");
    for (const QString& needed :
         {QStringLiteral("libvoxlet1 (= %1)").arg(kVersion),
          QStringLiteral("tikko-timer-data (= %1)").arg(kVersion),
          QStringLiteral("qt6-qpa-plugins"), QStringLiteral("libqt6sql6-sqlite"),
          QStringLiteral("qt6-translations-l10n")})
        EXPECT_TRUE(depends.contains(needed)) << needed.toStdString();
    EXPECT_TRUE(field(debs["libvoxlet-dev"], "Depends")
                    .contains(QStringLiteral("libvoxlet1 (= %1)").arg(kVersion)));
    // libc6 can only appear if dependencies were computed from the library's actual linkage.
    EXPECT_TRUE(field(debs["libvoxlet1"], "Depends").contains(QStringLiteral("libc6")))
        << "dpkg-shlibdeps found nothing";
    // What apt shows: a synopsis and a description of several lines.
    const QStringList description = field(debs["tikko-timer"], "Description").split('\n');
    // The first line is the synopsis, so five lines means at least four lines of long description.
    EXPECT_GE(description.size(), 5);

    // Counted across all four packages together.
    int binaries = 0;
    for (const auto& [name, deb] : debs) {
        SCOPED_TRACE(name.toStdString());
        const QString tree = extract(name.toUtf8().constData());
        const QString doc = tree + QStringLiteral("/usr/share/doc/") + name;
        QFile copyright(doc + QStringLiteral("/copyright"));
        ASSERT_TRUE(copyright.open(QIODevice::ReadOnly)) << "no copyright";
        const QString text = QString::fromUtf8(copyright.readAll());
        EXPECT_TRUE(text.startsWith(QStringLiteral(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nFiles: *\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nLicense: GPL-3+\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("/usr/share/common-licenses/GPL-3")));
        // The first changelog line must start with the source name and this version in
        // parentheses.
        EXPECT_TRUE(gunzipped(doc + QStringLiteral("/changelog.gz"))
                        .startsWith(QStringLiteral("tikko-timer (%1) ").arg(kVersion)));

        // Walks every file of the unpacked tree, including nested folders.
        for (QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            QFile f(file);
            // Symlinks are skipped, so libvoxlet.so.1 and its target count once. Unreadable and
            // non-ELF files are skipped too. The literal is split because in "\x7fELF" the hex
            // escape would swallow the E, which is a hex digit.
            if (QFileInfo(file).isSymLink() || !f.open(QIODevice::ReadOnly) ||
                f.read(4) != QByteArray("\x7f"
                                        "ELF"))
                continue;
            ++binaries;
            // readelf -S lists the section headers. Stripping removes .symtab, while the dynamic
            // symbols the loader needs stay in .dynsym.
            const QString sections =
                output(QStringLiteral("readelf"), {QStringLiteral("-S"), file});
            EXPECT_FALSE(sections.contains(QStringLiteral(".debug_info")))
                << file.toStdString() << " carries debug information";
            EXPECT_FALSE(sections.contains(QStringLiteral(".symtab")))
                << file.toStdString() << " is not stripped";
        }
    }
    // Three ELF files across the four packages.
    EXPECT_EQ(binaries, 3) << "the program, the engine and its command-line speaker";
}

TEST_F(Package, LibraryAndDevelopmentFilesSplit) {
    const QString lib = extract("libvoxlet1") + QLatin1Char('/') + kLibDir;
    const QString soname = QStringLiteral("libvoxlet.so.1");
    // QDir::Files includes symlinks to files, and the default order is by name. The runtime
    // package must therefore hold exactly the soname link and the real file, with no unversioned
    // libvoxlet.so.
    EXPECT_EQ(QDir(lib).entryList(QDir::Files),
              (QStringList{soname, soname + QStringLiteral(".0")}));
    // symLinkTarget returns an absolute path, so the expected value is built from lib as well.
    EXPECT_EQ(QFileInfo(lib + QLatin1Char('/') + soname).symLinkTarget(),
              lib + QStringLiteral("/libvoxlet.so.1.0"));
    // This unpacks into the same folder again and checks that the runtime package ships no
    // headers.
    EXPECT_FALSE(QFileInfo::exists(extract("libvoxlet1") + QStringLiteral("/usr/include")));
    // readelf -d shows the dynamic section, where the SONAME entry names the file that programs
    // linked against this library ask the loader for.
    EXPECT_TRUE(output(QStringLiteral("readelf"), {QStringLiteral("-d"), lib + "/" + soname})
                    .contains(QStringLiteral("Library soname: [libvoxlet.so.1]")));

    // ldconfig runs by trigger, not from maintainer scripts.
    EXPECT_EQ(controlFile("libvoxlet1", "triggers"), QStringLiteral("activate-noawait ldconfig\n"));
    EXPECT_TRUE(controlFile("libvoxlet1", "postinst").isEmpty());
    EXPECT_TRUE(controlFile("libvoxlet1", "postrm").isEmpty());
    // An shlibs line gives the library name, the soname version and the dependency that programs
    // linked against it receive.
    EXPECT_EQ(controlFile("libvoxlet1", "shlibs"),
              QStringLiteral("libvoxlet 1 libvoxlet1 (>= %1)\n").arg(kVersion));

    // The symbols file names exactly what the library exports.
    QStringList exported =
        output(QStringLiteral("nm"),
               {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                QStringLiteral("--format=just-symbols"), lib + QStringLiteral("/libvoxlet.so.1.0")})
            .split('\n', Qt::SkipEmptyParts);
    // In a symbols file the header lines start at column 0 and the symbol lines start with a
    // space. Taking the part before '@' turns " talk_open@Base <version>" into "talk_open".
    QStringList listed;
    for (const QString& line : controlFile("libvoxlet1", "symbols").split('\n')) {
        if (line.startsWith(QLatin1Char(' ')))
            listed << line.trimmed().section(QLatin1Char('@'), 0, 0);
    }
    // Both lists are sorted so that only content is compared, not order.
    exported.sort();
    listed.sort();
    EXPECT_EQ(listed, exported) << "data/package/libvoxlet1/symbols is out of step";

    const QString dev = extract("libvoxlet-dev");
    // The unversioned link exists only in the dev package, for linking with -lvoxlet, and points
    // at the soname link.
    EXPECT_EQ(QFileInfo(dev + QLatin1Char('/') + kLibDir + QStringLiteral("/libvoxlet.so"))
                  .symLinkTarget(),
              dev + QLatin1Char('/') + kLibDir + QStringLiteral("/libvoxlet.so.1"));
    for (const QString& file :
         {QStringLiteral("usr/include/voxlet/voxlet.h"),
          kLibDir + QStringLiteral("/pkgconfig/voxlet.pc"),
          kLibDir + QStringLiteral("/cmake/voxlet/voxletConfig.cmake"),
          kLibDir + QStringLiteral("/cmake/voxlet/voxletConfigVersion.cmake")})
        EXPECT_TRUE(QFileInfo::exists(dev + QLatin1Char('/') + file)) << file.toStdString();
    // The real library file belongs only to the runtime package.
    EXPECT_FALSE(QFileInfo::exists(dev + QLatin1Char('/') + kLibDir + "/libvoxlet.so.1.0"));
}

// Every option --help names is in each manual page, and the pages carry --version's version.
TEST_F(Package, ManualPagesAgreeWithHelpAndVersion) {
    const QString man = extract("tikko-timer") + QStringLiteral("/usr/share/man/");
    // TikkoTimer has an English page and a zh_CN page. Each page is checked against the same
    // --help output.
    const struct {
        const char* program;
        QStringList pages;
    } cases[] = {
        {"TikkoTimer",
         {QStringLiteral("man1/TikkoTimer.1.gz"), QStringLiteral("zh_CN/man1/TikkoTimer.1.gz")}},
        {"voxlet-say", {QStringLiteral("man1/voxlet-say.1.gz")}},
    };
    // Matches two dashes, a lowercase letter, then lowercase letters and dashes. The match stops
    // at any other character, so "--speed=N" yields "--speed".
    const QRegularExpression optionPattern(QStringLiteral("--[a-z][a-z-]*"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // The programs run from programBinDir(), not from the package, and their output is
        // compared with the packaged pages.
        const QString program = programBinDir() + QLatin1Char('/') + QLatin1String(c.program);
        const QString help = output(program, {QStringLiteral("--help")});
        const QString version = output(program, {QStringLiteral("--version")}).trimmed();
        // --version must print exactly the program name, one space and the version.
        EXPECT_EQ(version, QLatin1String(c.program) + QLatin1Char(' ') + kVersion);
        QStringList options;
        // An option that --help names twice is simply checked twice.
        for (const auto& m : optionPattern.globalMatch(help))
            options << m.captured();
        EXPECT_TRUE(options.contains(QStringLiteral("--version")));
        for (const QString& page : c.pages) {
            SCOPED_TRACE(page.toStdString());
            QString text = gunzipped(man + page);
            // The .TH header quotes the full --version line, for example "voxlet-say <version>" in
            // quotes.
            EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(version))) << "the .TH line";
            // Roff font escapes \fB, \fI, \fR and \fP are removed first, then \- becomes -. This
            // turns "\fB\-\-help\fR" into "--help", which can then be found.
            text.remove(QRegularExpression(QStringLiteral(R"(\\f[BIRP])")));
            text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
            for (const QString& option : options)
                EXPECT_TRUE(text.contains(option)) << option.toStdString() << " is not described";
        }
    }
}

// A program outside the tree builds against the extracted libvoxlet-dev, once with pkg-config
// and once with find_package(voxlet), and says what voxlet-say says.
TEST_F(Package, ConsumerBuildsAgainstTheDevelopmentPackageAndSpeaks) {
    // The three packages are unpacked into one root, so it holds a single usr tree the way an
    // installed system would.
    ScratchDir root;
    for (const char* package : {"libvoxlet1", "libvoxlet-dev", "tikko-timer-data"})
        extract(package, root.path());
    const QString libDir = root.file(kLibDir);

    ScratchDir source;
    QFile c(source.file(QStringLiteral("speak.c")));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    // The program exits with 2 on a wrong argument count, 0 only when talking returns 8, and 1
    // otherwise. Both builds use -Wall -Werror, so a warning raised by the header fails the build.
    c.write("#include <voxlet/voxlet.h>\n"
            "/* Says 现在时间 (GBK) with the voice files in argv[1]. */\n"
            "int main(int argc, char** argv) {\n"
            "    if (argc != 2)\n"
            "        return 2;\n"
            "    talk_open();\n"
            "    _talk_open(argv[1]);\n"
            "    const int said = talking(\"\\xcf\\xd6\\xd4\\xda\\xca\\xb1\\xbc\\xe4\");\n"
            "    talk_free();\n"
            "    return said == 8 ? 0 : 1;\n"
            "}\n");
    c.close();
    QFile lists(source.file(QStringLiteral("CMakeLists.txt")));
    ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
    // find_package asks for major version 1, and the target links voxlet::voxlet, so the packaged
    // config files must define that imported target.
    lists.write("cmake_minimum_required(VERSION 3.16)\n"
                "project(speak C)\n"
                "find_package(voxlet 1 REQUIRED)\n"
                "add_executable(speak speak.c)\n"
                "target_compile_options(speak PRIVATE -Wall -Werror)\n"
                "target_link_libraries(speak PRIVATE voxlet::voxlet)\n");
    lists.close();

    QProcessEnvironment pkgEnv = QProcessEnvironment::systemEnvironment();
    // The sysroot prefixes the -I and -L paths from voxlet.pc with root, so includedir
    // /usr/include becomes -I<root>/usr/include. PKG_CONFIG_LIBDIR replaces the default search
    // path, so only the unpacked voxlet.pc can be found.
    pkgEnv.insert(QStringLiteral("PKG_CONFIG_SYSROOT_DIR"), root.path());
    pkgEnv.insert(QStringLiteral("PKG_CONFIG_LIBDIR"), libDir + QStringLiteral("/pkgconfig"));
    const QStringList flags =
        output(QStringLiteral("pkg-config"),
               {QStringLiteral("--cflags"), QStringLiteral("--libs"), QStringLiteral("voxlet")},
               pkgEnv)
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_TRUE(flags.contains(QStringLiteral("-I") + root.file(QStringLiteral("usr/include"))))
        << flags.join(' ').toStdString();
    const QString viaPkgConfig = source.file(QStringLiteral("speak-pkg-config"));
    // The flags come after the source file, so -lvoxlet follows the object that needs its symbols.
    output(QStringLiteral("cc"), QStringList{QStringLiteral("-Wall"), QStringLiteral("-Werror"),
                                             c.fileName(), QStringLiteral("-o"), viaPkgConfig} +
                                     flags);

    const QString build = source.file(QStringLiteral("build"));
    // With CMAKE_PREFIX_PATH set to <root>/usr, find_package searches the unpacked
    // <libdir>/cmake/voxlet.
    output(QStringLiteral(TIKKO_CMAKE_COMMAND),
           {QStringLiteral("-S"), source.path(), QStringLiteral("-B"), build,
            QStringLiteral("-DCMAKE_PREFIX_PATH=") + root.file(QStringLiteral("usr"))});
    // -N -L lists the cache without configuring again. voxlet_DIR shows which config file
    // find_package actually used, which must be the unpacked one and not a system copy.
    const QString cache = output(QStringLiteral(TIKKO_CMAKE_COMMAND),
                                 {QStringLiteral("-N"), QStringLiteral("-L"), build});
    EXPECT_TRUE(cache.contains(QStringLiteral("voxlet_DIR:PATH=") + libDir +
                               QStringLiteral("/cmake/voxlet")))
        << cache.toStdString();
    output(QStringLiteral(TIKKO_CMAKE_COMMAND), {QStringLiteral("--build"), build});

    // The same default voice, from the build's program folder, as the reference.
    QProcessEnvironment fresh = QProcessEnvironment::systemEnvironment();
    ScratchDir referenceConfig;
    // An empty config folder means no saved voice profile, so the reference uses the default
    // voice.
    fresh.insert(QStringLiteral("XDG_CONFIG_HOME"), referenceConfig.path());
    const Recordings expected = voxletSays(QStringLiteral("现在时间"), fresh);
    ASSERT_EQ(expected.size(), 4u);

    for (const QString& program : {viaPkgConfig, build + QStringLiteral("/speak")}) {
        SCOPED_TRACE(program.toStdString());
        ScratchDir capture;
        ScratchDir config;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LD_LIBRARY_PATH makes the loader pick the unpacked library, and ldd below checks that it
        // does.
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), libDir);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // Played sounds go to the capture folder that readCapture reads back.
        env.insert(QStringLiteral("TIKKO_AUDIO"), QStringLiteral("capture:") + capture.path());
        const QString ldd = output(QStringLiteral("ldd"), {program}, env);
        EXPECT_TRUE(ldd.contains(libDir + QStringLiteral("/libvoxlet.so.1"))) << ldd.toStdString();
        // argv[1] is the data package's share folder, which becomes the voice files for
        // _talk_open.
        output(program, {root.file(QStringLiteral("usr/share/tikko-timer"))}, env);

        const std::vector<CapturedSound> said = readCapture(capture.path().toStdString());
        // One captured sound per reference recording, compared in order.
        ASSERT_EQ(said.size(), expected.size());
        for (size_t i = 0; i < said.size(); ++i) {
            const std::vector<std::uint8_t> samples = said[i].samples();
            EXPECT_EQ(samples, expected[i]) << "syllable " << i;
            // At least one sample must lie outside 0x60 to 0xA0, so a recording whose samples all
            // stay inside that band counts as silent.
            EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                                    [](std::uint8_t s) { return s < 0x60 || s > 0xA0; }))
                << "syllable " << i << " is silent";
        }
    }
}
