/*
 * A local command channel over a Unix stream socket named after the instance lock. CommandServer
 * listens without blocking under the Qt event loop, refuses peers of another user and reads one
 * newline-ended line per client. "remind …" goes to the reminder handler, whose Answer writes the
 * reply whenever it comes; any other word is answered "ok" or "unknown" at once, and a known one
 * is then emitted as commandReceived on a later turn of the loop. sendCommand and sendReminder are
 * the blocking client side: connect, check the peer, send a line, wait for a line.
 */
#include "app/CommandChannel.h"

#include "app/InstanceLock.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The size of each recv chunk, not a limit on the line.
constexpr int kMaxLine = 64;
// "remind " and a sentence of a few dozen characters, with room to spare.
constexpr int kMaxRequest = 2048;
constexpr int kClientTimeoutMs = 2000;
const QByteArray kRemindWord = QByteArrayLiteral("remind ");

// sun_path must keep room for a terminating NUL, which the memset provides, so a path of
// sizeof(sun_path) bytes or more is rejected.
bool makeAddress(const QString& path, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (native.size() >= int(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

// SO_PEERCRED gives the other end's credentials; if the query itself fails, the peer counts as
// someone else.
bool peerIsUs(int fd) {
    ucred cred = {};
    socklen_t length = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::getuid();
}

void writeAll(int fd, const QByteArray& data) {
    // The peer may have gone; MSG_NOSIGNAL keeps that from ending us with SIGPIPE.
    [[maybe_unused]] const ssize_t n =
        ::send(fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL);
}
} // namespace

// Swaps the lock path's ".lock" ending for ".sock", so "x.lock" gives "x.sock"; the chop assumes
// that ending is there.
QString commandSocketPath() {
    QString path = InstanceLock::defaultPath();
    path.chop(int(qstrlen(".lock")));
    return path + QStringLiteral(".sock");
}

CommandServer::CommandServer(QObject* parent) : QObject(parent) {}

// Only a server that bound the socket (fd_ set) removes the socket file.
CommandServer::~CommandServer() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(QFile::encodeName(path_).constData());
    }
}

// A second listen on a live server, or a path too long for sun_path, returns false and changes
// nothing. A leftover socket file is unlinked first, because bind fails on an existing file.
bool CommandServer::listen(const QString& path) {
    sockaddr_un address;
    if (fd_ >= 0 || !makeAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::unlink(address.sun_path);
    // Created owner-only from the start: no moment in which others could connect.
    const mode_t oldMask = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(fd, 8) != 0) {
        qWarning("cannot listen on the command socket %s: %s", address.sun_path,
                 std::strerror(errno));
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &CommandServer::acceptClients);
    return true;
}

// A single notification may stand for several waiting connections, so accept4 is repeated until it
// fails, as it does on the non-blocking socket once none are left.
void CommandServer::acceptClients() {
    for (;;) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0)
            return;
        if (!peerIsUs(client)) {
            writeAll(client, "refused\n");
            ::close(client);
            continue;
        }
        serve(client);
    }
}

// The connection's fd lives as long as its reader: destroying the notifier closes it, so finish is
// the one way a connection ends. The expiry timer is the reader's child and goes with it, and the
// shared line buffer collects across activations.
void CommandServer::serve(int fd) {
    // Each client gets its own reader, so a slow one holds up nobody.
    auto* reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(reader, &QObject::destroyed, [fd] { ::close(fd); });
    auto* expiry = new QTimer(reader);
    auto line = std::make_shared<QByteArray>();
    const auto finish = [reader] {
        reader->setEnabled(false);
        reader->deleteLater();
    };
    expiry->setSingleShot(true);
    connect(expiry, &QTimer::timeout, reader, finish);
    expiry->start(kClientTimeoutMs);
    connect(reader, &QSocketNotifier::activated, this, [this, fd, line, finish, reader, expiry] {
        char buffer[kMaxLine];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // On end of file or a real error (n <= 0) nothing more will come, so the request is
        // decided from what is buffered.
        if (n > 0)
            line->append(buffer, int(n));
        const int end = line->indexOf('\n');
        // More data is awaited only while bytes keep coming, no newline has arrived and the buffer
        // is under kMaxRequest; 2048 bytes without a newline end as an empty request.
        if (n > 0 && end < 0 && line->size() < kMaxRequest)
            return;
        const QByteArray request = end < 0 ? QByteArray() : line->left(end);
        if (request.startsWith(kRemindWord) && reminderHandler_) {
            // The sender waits for the answer, however long a password takes.
            reader->setEnabled(false);
            expiry->stop();
            const QString sentence = QString::fromUtf8(request.mid(kRemindWord.size()));
            // Through the guard and the answered flag, the Answer may be called at any time and
            // any number of times: only the first call made while the reader still exists writes.
            auto answered = std::make_shared<bool>(false);
            const Answer answer = [guard = QPointer<QSocketNotifier>(reader), fd, finish,
                                   answered](const QByteArray& reply) {
                if (!guard || *answered)
                    return;
                *answered = true;
                writeAll(fd, reply + '\n');
                finish();
            };
            // The handler runs on a later turn of the loop, outside this notifier's slot.
            QTimer::singleShot(0, this,
                               [this, sentence, answer] { reminderHandler_(sentence, answer); });
            return;
        }
        const RemoteCommand command = commandFromWord(request);
        // The reply goes out before the command is emitted, so the client is not kept waiting
        // while it is carried out.
        writeAll(fd, command == RemoteCommand::None ? "unknown\n" : "ok\n");
        finish();
        if (command != RemoteCommand::None)
            QTimer::singleShot(0, this, [this, command] { emit commandReceived(command); });
    });
}

namespace {
// Sends one request line and reads the answer line; Delivered when one came.
SendResult exchangeLine(const QByteArray& request, const QString& path, int timeoutMs,
                        QByteArray& reply) {
    sockaddr_un address;
    if (!makeAddress(path, address))
        return SendResult::NoServer;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return SendResult::NoServer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return SendResult::NoServer;
    }
    // A socket someone else put in our place gets nothing from us.
    if (!peerIsUs(fd)) {
        ::close(fd);
        return SendResult::Refused;
    }
    writeAll(fd, request + '\n');
    pollfd pfd = {fd, POLLIN, 0};
    // Reads until a newline, an error or a quiet spell of timeoutMs; the timeout applies to each
    // wait, not to the whole exchange.
    while (!reply.contains('\n') && ::poll(&pfd, 1, timeoutMs) > 0) {
        char buffer[kMaxLine];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, int(n));
    }
    ::close(fd);
    const int end = reply.indexOf('\n');
    // A server that was reached but closed or fell silent without a full line counts as Refused,
    // not NoServer.
    if (end < 0)
        return SendResult::Refused;
    reply.truncate(end);
    return SendResult::Delivered;
}
} // namespace

SendResult sendCommand(RemoteCommand command, const QString& path, int timeoutMs) {
    QByteArray reply;
    const SendResult result = exchangeLine(commandWord(command), path, timeoutMs, reply);
    if (result != SendResult::Delivered)
        return result;
    // Only the exact reply "ok" is Delivered; "unknown", "refused" or anything else is Refused.
    return reply == "ok" ? SendResult::Delivered : SendResult::Refused;
}

SendResult sendReminder(const QString& sentence, QByteArray& answer, const QString& path,
                        int timeoutMs) {
    QByteArray text = sentence.toUtf8();
    // Line breaks become spaces so the sentence stays one request line; the cut keeps "remind ",
    // the text and the newline within kMaxRequest, leaving 2048 − 7 − 1 = 2040 bytes of text.
    text.replace('\n', ' ').replace('\r', ' ');
    // Cleared because exchangeLine appends to the buffer it is given.
    answer.clear();
    return exchangeLine(kRemindWord + text.left(kMaxRequest - kRemindWord.size() - 1), path,
                        timeoutMs, answer);
}
