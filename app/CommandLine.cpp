/*
 * Turns the arguments after the program name into a CommandLine, and maps remote commands to and
 * from the words that travel over the command socket through one shared table. parseCommandLine
 * reads the arguments in order. --parse and --remind stop the scan and take everything after them
 * as text. Other "--" words become the first known command or the first unknown option. Plain
 * words are gathered and kept only as the dates of --lunar.
 */
#include "app/CommandLine.h"

namespace {
// One table row per socket command. None has no row, so commandWord(None) gives an empty array and
// any unlisted word reads as None.
struct Entry {
    RemoteCommand command;
    const char* word;
};
constexpr Entry kCommands[] = {
    {RemoteCommand::Toggle, "toggle"},
    {RemoteCommand::SpeakTime, "speak-time"},
    {RemoteCommand::Stopwatch, "stopwatch"},
    {RemoteCommand::Countdown, "countdown"},
};
} // namespace

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine result;
    QStringList words; // the dates of --lunar, before it as well as after
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Everything after these is text, even what looks like an option.
        if (arg == QLatin1String("--parse")) {
            result.parse = true;
            // Each later argument is its own sentence; the list is empty when --parse comes last.
            result.sentences = args.mid(i + 1);
            break;
        }
        if (arg == QLatin1String("--remind")) {
            result.remind = true;
            // Joining and simplifying collapse blank runs, so ["明天", " 下午3点  ", "开会"] becomes "明天
            // 下午3点 开会".
            result.reminder = args.mid(i + 1).join(QLatin1Char(' ')).simplified();
            break;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            result.version = true;
            continue;
        }
        if (arg == QLatin1String("--lunar")) {
            result.lunar = true;
            continue;
        }
        // Single-dash words (Qt's own options) land here too; they are dropped unless --lunar is
        // given.
        if (!arg.startsWith(QLatin1String("--"))) {
            words << arg;
            continue;
        }
        // "--stopwatch" gives "stopwatch", which maps to Stopwatch; a bare "--" gives an empty
        // word and counts as unknown.
        const RemoteCommand command = commandFromWord(arg.mid(2).toLatin1());
        if (command == RemoteCommand::None) {
            if (result.unknownOption.isEmpty())
                result.unknownOption = arg;
        } else if (result.command == RemoteCommand::None) {
            result.command = command; // one request per start; the first one wins
        }
    }
    // Only one clash is named, in the order parse, remind, command. Parse and remind are never
    // both set, since each ends the scan.
    if (result.lunar) {
        result.lunarDates = words;
        // --lunar prints and ends: anything else asked for would be dropped unseen.
        if (result.parse)
            result.lunarClash = QStringLiteral("--parse");
        else if (result.remind)
            result.lunarClash = QStringLiteral("--remind");
        else if (result.command != RemoteCommand::None)
            result.lunarClash = QStringLiteral("--") + QLatin1String(commandWord(result.command));
    }
    return result;
}

// A linear search over the four rows, comparing against their C strings.
QByteArray commandWord(RemoteCommand command) {
    for (const Entry& e : kCommands)
        if (e.command == command)
            return e.word;
    return {};
}

RemoteCommand commandFromWord(const QByteArray& word) {
    for (const Entry& e : kCommands)
        if (word == e.word)
            return e.command;
    return RemoteCommand::None;
}

QString commandLineHelp() {
    return QStringLiteral(
        "用法: TikkoTimer [选项]\n"
        "\n"
        "程序已在运行时, 选项交给运行中的程序执行; 不带选项再次启动只提示\"程序已启动.\"\n"
        "\n"
        "  --toggle      显示或隐藏主界面, 与老板键相同 (设有密码时先输入密码);\n"
        "                程序未运行时启动它\n"
        "  --speak-time  报时\n"
        "  --stopwatch   打开秒表\n"
        "  --countdown   打开倒计时秒表\n"
        "  --remind 句子\n"
        "                按一句话添加提醒, 如 --remind 明天下午3点 开会;\n"
        "                程序未运行时启动它. 退出码: 0 已添加, 2 没看懂, 1 其他失败\n"
        "  --parse 句子...\n"
        "                只显示每句话会读成什么提醒 (每句一行 JSON), 不添加;\n"
        "                不需要显示器, 也不需要运行中的程序\n"
        "  --lunar [YYYY-MM-DD ...]\n"
        "                每个日期一行农历: 日期, 年, 月日, 当天的节气, 节日, 以制表符分隔;\n"
        "                不给日期时为今天. 不需要桌面, 也不影响运行中的程序\n"
        "  -h, --help    显示本说明\n"
        "  --version     显示版本号\n"
        "\n"
        "在桌面的键盘快捷键设置里把 \"TikkoTimer --toggle\" 绑定到一个键, 即可在任何桌面上\n"
        "使用老板键.\n");
}

QString commandLineVersion() {
    // TIKKO_VERSION must expand to a string literal, which is joined to the text at compile time.
    return QStringLiteral("TikkoTimer " TIKKO_VERSION "\n");
}
