#pragma once
// The running copy's command socket: a Unix socket beside the instance lock through which a
// second start hands over its command line. Only processes of the same user are heard.

#include "app/CommandLine.h"

#include <QObject>
#include <QString>
#include <functional>

// $XDG_RUNTIME_DIR/qzTiming.sock, or /tmp/qzTiming-<uid>.sock beside the fallback lock.
QString commandSocketPath();

class CommandServer : public QObject {
    Q_OBJECT
public:
    explicit CommandServer(QObject* parent = nullptr);
    ~CommandServer() override;

    // Only for the holder of the instance lock: a socket file left by a copy that died is
    // replaced.
    bool listen(const QString& path = commandSocketPath());

    // A sentence to add as a reminder ("remind TEXT"). Its sender waits for the answer line,
    // which the handler gives exactly once, when it has done what it can.
    using Answer = std::function<void(const QByteArray& line)>;
    using ReminderHandler = std::function<void(const QString& sentence, const Answer& answer)>;
    void setReminderHandler(ReminderHandler handler) { reminderHandler_ = std::move(handler); }

signals:
    // Emitted after the sender has had its answer, so a command that opens a dialog never
    // keeps the sender waiting.
    void commandReceived(RemoteCommand command);

private:
    void acceptClients();
    void serve(int fd);

    int fd_ = -1;
    QString path_;
    ReminderHandler reminderHandler_;
};

enum class SendResult {
    Delivered,
    NoServer, // nothing listens: no running copy, or one still starting
    Refused,  // the listener is not ours or did not take the command
};

// Blocks for at most timeoutMs; needs no event loop.
SendResult sendCommand(RemoteCommand command, const QString& path = commandSocketPath(),
                       int timeoutMs = 5000);

// Hands a sentence to the running copy and waits for its answer line (without the line
// end), which may take as long as the user needs for a password. Refused: no answer came.
SendResult sendReminder(const QString& sentence, QByteArray& answer,
                        const QString& path = commandSocketPath(), int timeoutMs = 600000);
