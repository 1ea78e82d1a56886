// The command line and the socket that carries it to the running copy.

#include "app/CommandChannel.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <future>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// One row of the parse table: the arguments given, and the command, help flag and first
// unrecognised option that parseCommandLine must report for them.
struct ParseCase {
    QStringList args;
    RemoteCommand command;
    bool help;
    QString unknown;
};

TEST(CommandLine, ReadsTheCommandsAndLeavesQtsOwnOptions) {
    // The first command word wins, so --countdown --toggle stays Countdown. -platform is skipped
    // together with its value, and --help sets help without dropping the command. Both a
    // misspelling and a bare -- come back verbatim as the unknown option.
    const ParseCase cases[] = {
        {{}, RemoteCommand::None, false, {}},
        {{"--toggle"}, RemoteCommand::Toggle, false, {}},
        {{"--speak-time"}, RemoteCommand::SpeakTime, false, {}},
        {{"--stopwatch"}, RemoteCommand::Stopwatch, false, {}},
        {{"--countdown"}, RemoteCommand::Countdown, false, {}},
        {{"--countdown", "--toggle"}, RemoteCommand::Countdown, false, {}},
        {{"-platform", "offscreen", "--toggle"}, RemoteCommand::Toggle, false, {}},
        {{"-h"}, RemoteCommand::None, true, {}},
        {{"--help", "--toggle"}, RemoteCommand::Toggle, true, {}},
        {{"--toggel"}, RemoteCommand::None, false, "--toggel"},
        {{"--"}, RemoteCommand::None, false, "--"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.command, c.command);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.unknownOption, c.unknown);
    }
    EXPECT_TRUE(commandLineHelp().contains(QStringLiteral("--speak-time")));
}

TEST(CommandLine, SentencesFollowParseAndRemind) {
    // --parse ends option reading: every later word, even --toggle, becomes a sentence of its own,
    // and no command is set.
    const CommandLine parse = parseCommandLine(
        {QStringLiteral("--parse"), QStringLiteral("明天 开会"), QStringLiteral("--toggle")});
    EXPECT_TRUE(parse.parse);
    EXPECT_EQ(parse.sentences,
              QStringList({QStringLiteral("明天 开会"), QStringLiteral("--toggle")}))
        << "what follows --parse is text";
    EXPECT_EQ(parse.command, RemoteCommand::None);
    EXPECT_TRUE(parse.unknownOption.isEmpty());

    // The shell splits "明天下午3点 开会" unless it is quoted: the words are one sentence.
    const CommandLine remind = parseCommandLine(
        {QStringLiteral("--remind"), QStringLiteral("明天下午3点"), QStringLiteral("开会")});
    // --remind joins the words after it with single spaces into one reminder; with nothing after
    // it, the reminder is empty.
    EXPECT_TRUE(remind.remind);
    EXPECT_EQ(remind.reminder, QStringLiteral("明天下午3点 开会"));
    EXPECT_TRUE(parseCommandLine({QStringLiteral("--remind")}).reminder.isEmpty());
    for (const char* option : {"--parse", "--remind"})
        EXPECT_TRUE(commandLineHelp().contains(QLatin1String(option))) << option;
}

TEST(CommandLine, LunarTakesEveryDateAndNoRequest) {
    // Dates are gathered from both sides of --lunar in the order given. The first request word is
    // kept as the clash, even when it comes before --lunar, and --help is no clash. Words after
    // --remind or --parse belong to those options and are not dates.
    const struct {
        QStringList args;
        QStringList dates;
        QString clash;
    } cases[] = {
        {{"--lunar"}, {}, {}},
        {{"--lunar", "2027-02-06"}, {"2027-02-06"}, {}},
        {{"2027-02-06", "--lunar"}, {"2027-02-06"}, {}},
        {{"2027-02-05", "--lunar", "2027-02-06"}, {"2027-02-05", "2027-02-06"}, {}},
        {{"--lunar", "--toggle"}, {}, "--toggle"},
        {{"--speak-time", "2027-02-06", "--lunar"}, {"2027-02-06"}, "--speak-time"},
        {{"--lunar", "--help"}, {}, {}},
        {{"2027-02-06", "--lunar", "--remind", "明天", "开会"}, {"2027-02-06"}, "--remind"},
        {{"--lunar", "--parse", "2027-02-06"}, {}, "--parse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_TRUE(line.lunar);
        EXPECT_EQ(line.lunarDates, c.dates);
        EXPECT_EQ(line.lunarClash, c.clash);
    }
    // Without --lunar, words are Qt's and a request is a request.
    const CommandLine plain = parseCommandLine({"-platform", "offscreen", "--toggle"});
    EXPECT_FALSE(plain.lunar);
    EXPECT_TRUE(plain.lunarDates.isEmpty());
    EXPECT_TRUE(plain.lunarClash.isEmpty());
}

TEST(CommandLine, VersionIsAnOptionOfItsOwn) {
    const CommandLine line = parseCommandLine({QStringLiteral("--version")});
    EXPECT_TRUE(line.version);
    EXPECT_TRUE(line.unknownOption.isEmpty());
    EXPECT_EQ(line.command, RemoteCommand::None);
    EXPECT_FALSE(parseCommandLine({QStringLiteral("--toggle")}).version);
    EXPECT_TRUE(commandLineHelp().contains(QStringLiteral("--version")));
    EXPECT_TRUE(commandLineVersion().startsWith(QStringLiteral("TikkoTimer 1")));
}

TEST(CommandChannel, SocketLivesBesideTheLock) {
    // The expected path is the runtime directory from the environment plus the socket's file name,
    // so it follows whatever XDG_RUNTIME_DIR the run sets.
    EXPECT_EQ(commandSocketPath(),
              qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/qzTiming.sock"));
}

// Each test gets a scratch directory and a server that isn't yet listening, so a test can first
// try a send with nobody there. Every commandReceived is appended to received in arrival order.
class Channel : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file(QStringLiteral("qzTiming.sock"));
        connect();
    }
    void connect() {
        QObject::connect(&server, &CommandServer::commandReceived,
                         [this](RemoteCommand c) { received.push_back(c); });
    }
    // Sends from another thread while this one serves the server.
    SendResult send(RemoteCommand c) {
        // sendCommand blocks until an answer comes, and the answer needs this thread to keep
        // serving, so the send runs on its own thread while waitFor watches the future.
        auto result = std::async(std::launch::async, [&] { return sendCommand(c, path); });
        EXPECT_TRUE(waitFor(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        // get is reached even if the wait timed out, and then blocks until the send ends; c and
        // path stay valid because the future is consumed before returning.
        return result.get();
    }
    // Writes raw bytes as a client and returns the answer.
    QByteArray exchange(const QByteArray& bytes) {
        auto answer = std::async(std::launch::async, [&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a = {};
            a.sun_family = AF_UNIX;
            qstrncpy(a.sun_path, QFile::encodeName(path).constData(), sizeof a.sun_path);
            QByteArray reply;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                // Shutting down the write half after the bytes tells the server the input is over,
                // so a line without its newline, or an empty exchange, is judged exactly as sent.
                // The read loop then runs until the server closes its end.
                [[maybe_unused]] ssize_t w = ::write(fd, bytes.constData(), size_t(bytes.size()));
                ::shutdown(fd, SHUT_WR);
                char buffer[64];
                for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                    reply.append(buffer, int(n));
            }
            ::close(fd);
            return reply;
        });
        EXPECT_TRUE(waitFor(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }
    // The predicate is never true, so this just spends 100 ms letting queued events run before a
    // test checks that nothing arrived.
    void settle() {
        // Commands arrive one event-loop turn after their answer.
        waitFor([] { return false; }, 100);
    }

    ScratchDir dir;
    QString path;
    CommandServer server;
    std::vector<RemoteCommand> received;
};

TEST_F(Channel, EveryCommandArrivesInOrder) {
    // Each send is Delivered before the next one starts, so received also shows the emit order.
    // Afterwards the socket file must give group and others neither read nor write.
    ASSERT_TRUE(server.listen(path));
    for (RemoteCommand c : {RemoteCommand::Toggle, RemoteCommand::SpeakTime,
                            RemoteCommand::Stopwatch, RemoteCommand::Countdown})
        EXPECT_EQ(send(c), SendResult::Delivered);
    ASSERT_TRUE(waitFor([&] { return received.size() == 4; }));
    EXPECT_EQ(received,
              (std::vector<RemoteCommand>{RemoteCommand::Toggle, RemoteCommand::SpeakTime,
                                          RemoteCommand::Stopwatch, RemoteCommand::Countdown}));
    EXPECT_EQ(QFile::permissions(path) &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
}

TEST_F(Channel, NoListenerAndLeftoverSocket) {
    EXPECT_EQ(sendCommand(RemoteCommand::Toggle, path), SendResult::NoServer);
    {
        // A copy that died leaves its socket file behind.
        CommandServer dead;
        ASSERT_TRUE(dead.listen(path));
    }
    // This bind succeeds only once the destroyed server's file is gone, since binding onto an
    // existing path fails. Binding without listening leaves a socket file that refuses
    // connections, as a crashed copy would.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a = {};
    a.sun_family = AF_UNIX;
    qstrncpy(a.sun_path, QFile::encodeName(path).constData(), sizeof a.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
    EXPECT_EQ(sendCommand(RemoteCommand::Toggle, path), SendResult::NoServer);
    ASSERT_TRUE(server.listen(path));
    EXPECT_EQ(send(RemoteCommand::Toggle), SendResult::Delivered);
    // Two hundred characters don't fit the fixed-size sun_path field of a Unix socket address.
    EXPECT_EQ(sendCommand(RemoteCommand::Toggle, dir.file(QString(200, QLatin1Char('x')))),
              SendResult::NoServer)
        << "a path too long for a socket address";
}

TEST_F(Channel, GarbageIsAnsweredAndIgnored) {
    ASSERT_TRUE(server.listen(path));
    // An unknown word, a known word without its newline, 500 bytes with no newline and empty input
    // all get the same one-line answer, and none of them emits a command.
    EXPECT_EQ(exchange("quit\n"), "unknown\n");
    EXPECT_EQ(exchange("toggle"), "unknown\n") << "a line cut short";
    EXPECT_EQ(exchange(QByteArray(500, 't')), "unknown\n");
    EXPECT_EQ(exchange(""), "unknown\n");
    settle();
    EXPECT_TRUE(received.empty());
}

// A sentence waits for its answer, which may come long after the line was read (a password
// prompt); a copy that takes no sentences answers as for any unknown word.
TEST_F(Channel, ReminderWaitsForItsAnswer) {
    ASSERT_TRUE(server.listen(path));
    QByteArray answer;
    // Each call sends the same two-line sentence with a 20000 timeout from its own thread, because
    // sendReminder blocks until it gets an answer.
    auto sendIt = [&] {
        return std::async(std::launch::async, [&] {
            return sendReminder(QStringLiteral("明天下午3点\n开会"), answer, path, 20000);
        });
    };
    auto unheard = sendIt();
    ASSERT_TRUE(waitFor(
        [&] { return unheard.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // With no handler set, the server still answers, so the send counts as Delivered while the
    // answer is unknown, without the newline the raw exchange showed.
    EXPECT_EQ(unheard.get(), SendResult::Delivered);
    EXPECT_EQ(answer, "unknown");

    QString heard;
    CommandServer::Answer pending;
    // The handler only keeps the Answer callback, so the client stays waiting until the test calls
    // it.
    server.setReminderHandler([&](const QString& sentence, const CommandServer::Answer& a) {
        heard = sentence;
        pending = a;
    });
    auto sent = sendIt();
    ASSERT_TRUE(waitFor([&] { return bool(pending); }));
    EXPECT_EQ(heard, QStringLiteral("明天下午3点 开会")) << "one line, whatever was typed";
    // Longer than an ordinary client may take to send its line.
    waitFor([] { return false; }, 2500);
    EXPECT_EQ(sent.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Only the first answer reaches the client; the second call changes nothing the client sees.
    pending("added {}");
    pending("added twice");
    ASSERT_TRUE(waitFor(
        [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(sent.get(), SendResult::Delivered);
    EXPECT_EQ(answer, "added {}");
    settle();
    EXPECT_TRUE(received.empty()) << "a sentence is no command";
}

// Runs `body` in a child process as user nobody; returns what it wrote to the pipe.
QByteArray asNobody(const std::function<void(int out)>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group is dropped before the user, since a process that has given up root by setuid
        // can no longer change its group. If either call fails, the child exits without running
        // body and the parent reads nothing.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        // After body, _exit ends the child without running the exit handlers it inherited from the
        // test process.
        body(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray out;
    char buffer[64];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, int(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

TEST_F(Channel, OtherUsersAreNeitherHeardNorTold) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // A folder and socket anyone may open, as a careless umask on /tmp could leave them: the
    // credentials check alone must keep other users out.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    ASSERT_TRUE(server.listen(path));
    ::chmod(QFile::encodeName(path).constData(), 0666);
    const QByteArray native = QFile::encodeName(path);

    // The stranger runs as nobody in a child process, started from another thread so this one
    // keeps serving. It sends toggle and copies whatever answer it reads into the pipe.
    auto stranger = std::async(std::launch::async, [&] {
        return asNobody([&](int out) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a = {};
            a.sun_family = AF_UNIX;
            qstrncpy(a.sun_path, native.constData(), sizeof a.sun_path);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
                return;
            [[maybe_unused]] ssize_t w = ::write(fd, "toggle\n", 7);
            char buffer[64];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                w = ::write(out, buffer, size_t(n));
        });
    });
    ASSERT_TRUE(waitFor(
        [&] { return stranger.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // The stranger is still answered, with refused, and no command is emitted.
    EXPECT_EQ(stranger.get(), "refused\n");
    settle();
    EXPECT_TRUE(received.empty());

    // Nor does our command go to a socket another user put in our place.
    const QString theirs = dir.file(QStringLiteral("theirs.sock"));
    // Because the folder is world-writable, nobody can bind its own socket inside it.
    const QByteArray theirsNative = QFile::encodeName(theirs);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The listener writes to ready only after bind and listen succeed. It then accepts one client,
    // reads once, answers ok, and copies what it read into the result pipe.
    auto listener = std::async(std::launch::async, [&] {
        return asNobody([&](int out) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a = {};
            a.sun_family = AF_UNIX;
            qstrncpy(a.sun_path, theirsNative.constData(), sizeof a.sun_path);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0)
                return;
            [[maybe_unused]] ssize_t w = ::write(ready[1], "r", 1);
            const int client = ::accept(fd, nullptr, nullptr);
            char buffer[64];
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            w = ::write(client, "ok\n", 3);
            if (n > 0)
                w = ::write(out, buffer, size_t(n));
        });
    });
    pollfd waitReady = {ready[0], POLLIN, 0};
    // Waiting up to 20000 ms for the ready byte keeps the send from racing the listener's bind.
    ASSERT_EQ(::poll(&waitReady, 1, 20000), 1) << "the other user's listener did not start";
    EXPECT_EQ(sendCommand(RemoteCommand::Toggle, theirs, 2000), SendResult::Refused);
    // An empty result means the listener's single read found no bytes, so the command word never
    // reached it.
    EXPECT_EQ(listener.get(), QByteArray()) << "the command reached another user";
    ::close(ready[0]);
    ::close(ready[1]);
}
} // namespace
