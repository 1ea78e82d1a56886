#pragma once
// The program's command line: requests for the running copy, and the help text.

#include <QString>
#include <QStringList>

enum class RemoteCommand { None, Toggle, SpeakTime, Stopwatch, Countdown };

struct CommandLine {
    RemoteCommand command = RemoteCommand::None;
    bool help = false;
    bool version = false;
    bool lunar = false;     // --lunar: print lunar dates and end, touching nothing
    QStringList lunarDates; // the words with --lunar that are no options, wherever they stand
    QString lunarClash;     // another command given with --lunar, which does only its own
    QString unknownOption;  // the first option we do not know; Qt's own single-dash ones pass
    // --parse TEXT...: each argument after it is a sentence to read.
    bool parse = false;
    QStringList sentences;
    // --remind TEXT: the arguments after it, joined by blanks, are one sentence.
    bool remind = false;
    QString reminder;
};

// The arguments after the program name.
CommandLine parseCommandLine(const QStringList& args);

// The word that travels over the command socket ("toggle"), and back.
QByteArray commandWord(RemoteCommand command);
RemoteCommand commandFromWord(const QByteArray& word);

QString commandLineHelp();
// "TikkoTimer 1.0", for --version.
QString commandLineVersion();
