// The time phrase of every minute of a day, read by the real engine from the real voice
// library, sounds exactly like the time said in Chinese number words.

#include "speech/SpeakTime.h"
#include "speech/TalkThread.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/TestEnvironment.h"
#include "voxlet/voxlet.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace {
// Each digit word sits at the index of its own value, so kDigits.at(d) is the word for d.
const QString kDigits = QStringLiteral("零一二三四五六七八九");

// How the time is said: 14:00 十四点整, 10:30 十点三十分, 23:59 二十三点五十九分.
QString heardAs(int h, int m) {
    const auto word = [](int d) { return QString(kDigits.at(d)); };
    QString said;
    // Hours 10 to 19 get no leading digit ("十四"), while 20 to 23 do ("二十三"). For 20:15 this yields
    // 二十, then 点, then 一十五 from the minutes, then 分.
    if (h < 10)
        said = word(h);
    else
        said = (h >= 20 ? word(h / 10) : QString()) + QStringLiteral("十") +
               (h % 10 ? word(h % 10) : QString());
    said += QStringLiteral("点");
    if (m == 0)
        return said + QStringLiteral("整");
    // Minutes 10 to 19 keep their leading 一: 12:10 gives 十二点一十分, not 十二点十分.
    if (m >= 10)
        said += word(m / 10) + QStringLiteral("十");
    if (m % 10)
        said += word(m % 10);
    return said + QStringLiteral("分");
}

class SpokenTime : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        talk_open();
        // The voice library is loaded from the program's own binary directory, the same place the
        // installed program uses.
        _talk_open(QFile::encodeName(programBinDir()).constData());
        // No pause between syllables: 1,440 phrases in a few seconds.
        talk_setup(11000, 0, 1, 1, 1, 1, 1);
    }
    // Leaves the audio output set to none rather than pointing at the last capture directory.
    static void TearDownTestSuite() { qputenv("TIKKO_AUDIO", "none"); }

    // The recordings the engine plays for a text, in order.
    std::vector<std::vector<uint8_t>> played(const QString& text) {
        // The serial number gives each call a fresh directory, so recordings from an earlier text
        // never mix into this one.
        const QString dir = capture.file(QString::number(++serial));
        QDir().mkpath(dir);
        qputenv("TIKKO_AUDIO", "capture:" + dir.toLocal8Bit());
        // The engine is handed GBK bytes, as the program itself does.
        talking(toGbk(text).constData());
        std::vector<std::vector<uint8_t>> recordings;
        for (const CapturedSound& s : readCapture(dir.toStdString()))
            recordings.push_back(s.samples());
        return recordings;
    }

    ScratchDir capture;
    int serial = 0;
};
} // namespace

TEST_F(SpokenTime, HeardAsWordsFollowTheExamples) {
    const struct {
        int h, m;
        const char* phrase;
        const char* heard;
    } cases[] = {
        {0, 0, "0点整", "零点整"},
        {9, 5, "9点5分", "九点五分"},
        {10, 30, "十点3十分", "十点三十分"},
        {12, 10, "十2点1十分", "十二点一十分"},
        {14, 0, "十4点整", "十四点整"},
        {20, 15, "二十点1十5分", "二十点一十五分"},
        {23, 59, "二十3点5十9分", "二十三点五十九分"},
    };
    for (const auto& c : cases) {
        // The seconds are a nonzero 07, yet no expected phrase mentions seconds, so timePhrase
        // must drop them.
        const QString hhmmss = QStringLiteral("%1%2%3")
                                   .arg(c.h, 2, 10, QLatin1Char('0'))
                                   .arg(c.m, 2, 10, QLatin1Char('0'))
                                   .arg(QStringLiteral("07"));
        // The phrase keeps Arabic digits and only spells out 十. heardAs gives the fully spelled
        // words the engine should pronounce.
        EXPECT_EQ(timePhrase(hhmmss), QString::fromUtf8(c.phrase));
        EXPECT_EQ(heardAs(c.h, c.m), QString::fromUtf8(c.heard));
    }
}

TEST_F(SpokenTime, EveryMinuteOfTheDaySoundsAsItsWords) {
    // Each word's recording, heard once on its own.
    std::map<QChar, std::vector<uint8_t>> recording;
    // Ten digits plus four words make 14 single characters. Each must play exactly one non-empty
    // recording.
    for (QChar c : kDigits + QStringLiteral("十点整分")) {
        const auto one = played(QString(c));
        ASSERT_EQ(one.size(), 1u) << QString(c).toStdString();
        ASSERT_FALSE(one[0].empty());
        recording[c] = one[0];
    }
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m < 60; ++m) {
            const QString words = heardAs(h, m);
            std::vector<std::vector<uint8_t>> want;
            for (QChar c : words)
                want.push_back(recording[c]);
            const QString hhmmss = QStringLiteral("%1%2")
                                       .arg(h, 2, 10, QLatin1Char('0'))
                                       .arg(m, 2, 10, QLatin1Char('0')) +
                                   QStringLiteral("00");
            // The whole recording sequence must match for each of the 1,440 minutes. ASSERT stops
            // at the first minute that differs.
            ASSERT_EQ(played(timePhrase(hhmmss)), want)
                << hhmmss.toStdString() << " should sound as " << words.toStdString();
        }
    }
}

TEST(ToGbk, LeavesOutWhatGbkLacks) {
    const struct {
        const char* text;
        QByteArray gbk;
    } cases[] = {
        {"喝水", QByteArray("\xBA\xC8\xCB\xAE")},
        {"a😀b", QByteArray("ab")}, // no "?" for the engine to read aloud
        {"why?", QByteArray("why?")},
        {"", QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toGbk(QString::fromUtf8(c.text)), c.gbk) << c.text;
    // An embedded NUL becomes a space instead of being dropped or passed through.
    EXPECT_EQ(toGbk(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QByteArray("a b"))
        << "a NUL would end the text early";
}
