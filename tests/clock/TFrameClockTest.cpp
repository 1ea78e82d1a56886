/*
 * Drives TFrameClock through SetupClock, Redraw and StartClock. The frame is 140×178, holding a
 * 120×120 dial (PaintBox1), a day line (Label2) and a city label (Label1). SetupClock takes a
 * ClockRecord with zone offset, face and comma-separated city text, and resets the composed
 * picture. Redraw converts a local time to the clock's zone and recomposes the cached face once
 * per minute; it draws the second hand over a copy of that cache and updates the labels, tooltip
 * and accessible texts. Tests read pixels of WorkingImage and CacheImage and compare them with the
 * ClockMath helpers, and the lunar day line follows the global Option installed with setOption.
 */
#include "clock/TFrameClock.h"

#include "app/Option.h"
#include "app/WindowLook.h"
#include "clock/ClockPictures.h"
#include "tests/support/TestEnvironment.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The faces here are +8:00 clocks read at wall times of the computer's zone, Shanghai's.
const ScopedTimeZone kShanghai("Asia/Shanghai");

// Builds a record for zone +hours:minutes with the given face; the city text, empty by default,
// goes in through setFieldText.
ClockRecord clockRecord(int face, int hours = 8, int minutes = 0, const QString& city = QString()) {
    ClockRecord r;
    r.zoneHours = hours;
    r.zoneMinutes = minutes;
    r.face = face;
    setFieldText(r.city, city);
    return r;
}

// Local wall time in the machine zone, which kShanghai makes Shanghai's.
QDateTime at(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// 10:50:40, every hand well away from the date box right of the centre.
QDateTime tenToEleven(const QDate& date) {
    return QDateTime(date, QTime(10, 50, 40));
}

const QDate kSunday(2025, 1, 5);
const QDate kMonday(2025, 1, 6);
const QDate kSaturday(2025, 1, 11);

// Colour classes for the date digits: strong red, strong blue, and dark grey whose channels differ
// by less than 8.
bool isRed(QRgb c) {
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}
bool isBlue(QRgb c) {
    return qBlue(c) > 180 && qRed(c) < 90 && qGreen(c) < 90;
}
bool isDarkGrey(QRgb c) {
    return qRed(c) < 120 && std::abs(qRed(c) - qGreen(c)) < 8 && std::abs(qRed(c) - qBlue(c)) < 8;
}

struct DigitInk {
    int red = 0, blue = 0, dark = 0;
};
// Counts matching pixels inside the box at box. It skips the top and bottom rows, the right column
// and the three leftmost columns.
DigitInk digitInk(const QImage& img, QPoint box) {
    DigitInk ink;
    for (int y = 1; y < kDateBoxHeight - 1; ++y)
        for (int x = 3; x < kDateBoxWidth - 1; ++x) {
            const QRgb c = img.pixel(box + QPoint(x, y));
            ink.red += isRed(c);
            ink.blue += isBlue(c);
            ink.dark += isDarkGrey(c);
        }
    return ink;
}

TEST(TFrameClock, IsBuiltWithItsControls) {
    TFrameClock frame;
    EXPECT_EQ(frame.size(), QSize(140, 178));
    EXPECT_EQ(frame.palette().color(QPalette::Window), QColor(240, 240, 240));
    EXPECT_EQ(frame.PaintBox1->objectName(), QStringLiteral("PaintBox1"));
    EXPECT_EQ(frame.PaintBox1->geometry(), QRect(10, 10, 120, 120));
    EXPECT_EQ(frame.Label2->objectName(), QStringLiteral("Label2"));
    EXPECT_EQ(frame.Label2->geometry(), QRect(13, 138, 117, 13));
    EXPECT_EQ(frame.Label1->objectName(), QStringLiteral("Label1"));
    EXPECT_EQ(frame.Label1->geometry(), QRect(10, 157, 120, 13));
    EXPECT_TRUE(frame.Label1->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(frame.Label1->text().isEmpty());
    EXPECT_TRUE(frame.Label2->text().isEmpty());
    EXPECT_EQ(frame.Timer1->objectName(), QStringLiteral("Timer1"));
    EXPECT_FALSE(frame.Started());
    EXPECT_FALSE(frame.Timer1->isActive());
    // A cached minute of −1 means nothing is composed yet; before any setup the frame holds face
    // 2.
    EXPECT_EQ(frame.CachedMinute(), -1);
    EXPECT_EQ(frame.FrameClockRecord().face, 2);
}

TEST(TFrameClock, CityTextWithThreePartsNamesTheCity) {
    TFrameClock frame;
    // Only city text of exactly three comma-separated parts changes the label, to the third part
    // as written. Texts of two or four parts leave the previous name in place.
    frame.SetupClock(clockRecord(0, 8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州")));
    EXPECT_EQ(frame.Label1->text(), QStringLiteral("Guangzhou 广州"));
    frame.SetupClock(clockRecord(0, 8, 0, QStringLiteral("亚洲,Tokyo 东京")));
    EXPECT_EQ(frame.Label1->text(), QStringLiteral("Guangzhou 广州"));
    frame.SetupClock(clockRecord(0, 8, 0, QStringLiteral("a,b,c,d")));
    EXPECT_EQ(frame.Label1->text(), QStringLiteral("Guangzhou 广州"));
    frame.SetupClock(clockRecord(0, 1, 0, QStringLiteral("欧洲,英国,London  伦敦")));
    EXPECT_EQ(frame.Label1->text(), QStringLiteral("London  伦敦"));
}

TEST(TFrameClock, LongCityNameKeepsItsStart) {
    TFrameClock frame;
    // Too long for the label's 120 pixels at the frame's font.
    const QString city = QStringLiteral("Krasnoyarsk 克拉斯诺亚尔斯克");
    frame.SetupClock(clockRecord(0, 7, 0, QStringLiteral("亚洲,俄罗斯,") + city));
    const QString shown = frame.Label1->text();
    // The shown text is a prefix of the name plus U+2026, and it fits the label's width; the full
    // name goes to the tooltip.
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(city.startsWith(shown.chopped(1)));
    EXPECT_LE(frame.Label1->fontMetrics().horizontalAdvance(shown), frame.Label1->width());
    EXPECT_EQ(frame.Label1->toolTip(), city);
    frame.SetupClock(clockRecord(0, 8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州")));
    EXPECT_TRUE(frame.Label1->toolTip().isEmpty()) << "a name that fits needs no tooltip";
}

TEST(TFrameClock, ScreenReadersHearCityTimeAndDateEachMinute) {
    TFrameClock frame;
    frame.SetupClock(clockRecord(0, 8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州")));
    // The accessible name gives the city and a zero-padded HH:MM. The description adds the full
    // date with its lunar part, and a solar term on days that have one (小寒 on 5 January 2025).
    frame.Redraw(tenToEleven(kSaturday));
    EXPECT_EQ(frame.accessibleName(), QStringLiteral("时钟 Guangzhou 广州 10:50"));
    EXPECT_EQ(frame.accessibleDescription(),
              QStringLiteral("Guangzhou 广州 2025年1月11日 星期六 农历腊月十二 10:50"));
    frame.Redraw(QDateTime(kSunday, QTime(0, 1, 2)));
    EXPECT_EQ(frame.accessibleName(), QStringLiteral("时钟 Guangzhou 广州 00:01"));
    EXPECT_EQ(frame.accessibleDescription(),
              QStringLiteral("Guangzhou 广州 2025年1月5日 星期日 农历腊月初六 小寒 00:01"));
}

TEST(TFrameClock, TooltipAndDescriptionGiveTheLunarDateOfTheClocksZone) {
    TFrameClock frame;
    frame.SetupClock(clockRecord(0, 8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州")));
    // The frame's tooltip is the date description for the date in the clock's own zone.
    frame.Redraw(at(2027, 2, 6, 10, 50, 40));
    EXPECT_EQ(frame.toolTip(), QStringLiteral("2027年2月6日 星期六 农历正月初一 春节"));
    EXPECT_EQ(frame.accessibleDescription(),
              QStringLiteral("Guangzhou 广州 2027年2月6日 星期六 农历正月初一 春节 10:50"));
    frame.Redraw(at(2026, 12, 13, 9, 15, 0));
    EXPECT_EQ(frame.toolTip(), QStringLiteral("2026年12月13日 星期日 农历冬月初五"));

    // Darwin is already in the new year when Shanghai's evening of 除夕 is not over.
    TFrameClock darwin;
    darwin.SetupClock(clockRecord(0, 9, 30, QStringLiteral("大洋洲,澳大利亚,Darwin 达尔文")));
    // Shanghai's 23:00:40 on 5 February 2027, plus the 1 h 30 min between +8:00 and +9:30, is
    // 00:30:40 on 6 February in Darwin.
    darwin.Redraw(at(2027, 2, 5, 23, 0, 40));
    EXPECT_EQ(darwin.toolTip(), QStringLiteral("2027年2月6日 星期六 农历正月初一 春节"));
    frame.Redraw(at(2027, 2, 5, 23, 0, 40));
    EXPECT_EQ(frame.toolTip(), QStringLiteral("2027年2月5日 星期五 农历腊月廿九 除夕"));
}

TEST(TFrameClock, DayLineShowsTheLunarDayOnlyWhenChosen) {
    ScratchDir home;
    // A scratch directory keeps settings apart from the real home. saveOnExit is off, and
    // setOption makes this instance the global one the frame reads.
    Option settings(home.path() + QLatin1Char('/'));
    settings.saveOnExit = false;
    setOption(&settings);
    QWidget window;
    applyWindowLook(window);
    TFrameClock& frame = *new TFrameClock(&window);
    frame.SetupClock(clockRecord(5));
    // Of these words, only 0x44000001 is expected to turn the lunar day line on; nullopt below
    // tells the frame to take its choice from the settings.
    const struct {
        int32_t word;
        bool shown;
    } words[] = {{0, false}, {0x44000001, true}, {0x44000000, false}, {0x7EADBEEF, false}};
    for (const auto& w : words) {
        settings.reservedWord2 = w.word;
        frame.ShowLunarDayLine(std::nullopt);
        EXPECT_EQ(frame.LunarDayLineShown(), w.shown) << std::hex << w.word;
        frame.Redraw(at(2027, 2, 6, 10, 50, 40));
        EXPECT_EQ(frame.Label2->text(), w.shown ? QStringLiteral("6号 星期六 上午 春节")
                                                : QStringLiteral("6号 星期六 上午"));
        frame.Redraw(at(2026, 12, 13, 9, 15, 0));
        EXPECT_EQ(frame.Label2->text(), w.shown ? QStringLiteral("13号 星期天 上午 初五")
                                                : QStringLiteral("13号 星期天 上午"));
    }
    // The settings dialog's own choice, before it is saved, wins; at once, without a new minute.
    settings.reservedWord2 = 0;
    // Started, so an explicit choice redraws the current date straight away.
    frame.StartClock();
    frame.ShowLunarDayLine(true);
    EXPECT_TRUE(frame.Label2->text().endsWith(u' ' + LunarDayLineText(QDate::currentDate())))
        << frame.Label2->text().toStdString();
    frame.ShowLunarDayLine(false);
    // Without the lunar part, the line has three parts and two spaces.
    EXPECT_EQ(frame.Label2->text().count(u' '), 2);
    // The global points at these local settings, so it is cleared before they go out of scope.
    setOption(nullptr);
}

// The longest lines: a two-digit day, 星期 with three characters and a festival of three.
TEST(TFrameClock, LunarDayLineFitsTheFrameAtTheProgramsFont) {
    // applyWindowLook gives the window the program's font, which the label width is measured in.
    QWidget window;
    applyWindowLook(window);
    auto* frame = new TFrameClock(&window);
    frame->SetupClock(clockRecord(5));
    frame->ShowLunarDayLine(true);
    // Dates with the longest lines: two-digit days, three-character 星期 names and three-character
    // festivals.
    for (const QDateTime& when :
         {at(2026, 9, 25, 14, 1, 0), at(2026, 10, 18, 23, 2, 0), at(2026, 6, 19, 7, 3, 0),
          at(2027, 2, 20, 14, 4, 0), at(2026, 12, 22, 20, 5, 0), at(2027, 1, 30, 12, 6, 0)}) {
        frame->Redraw(when);
        const QString text = frame->Label2->text();
        // The label must hold the whole line, not an elided one.
        EXPECT_EQ(text, DayLineText(clockFields(when), when.date())) << "cut short";
        const QFontMetrics metrics = frame->Label2->fontMetrics();
        // Both the advance and the ink bounds are checked, since glyphs can reach past the
        // advance.
        EXPECT_LE(std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width()),
                  frame->Label2->width())
            << text.toStdString();
        EXPECT_LE(frame->Label2->geometry().right(), frame->width());
    }
    frame->ShowLunarDayLine(false);
    frame->Redraw(at(2026, 9, 25, 14, 7, 0));
    // With the choice off again, the label is back at its original geometry and shows the plain
    // line.
    EXPECT_EQ(frame->Label2->geometry(), QRect(13, 138, 117, 13)) << "off: the line as it was";
    EXPECT_EQ(frame->Label2->text(), QStringLiteral("25号 星期五 下午"));
}

TEST(TFrameClock, DateBoxNumberIsRedOnSundayBlueOnSaturday) {
    struct Case {
        QDate date;
        bool red, blue;
    };
    // Sunday must give red digits, Saturday blue, and other days dark grey; more than 5 matching
    // pixels count as present.
    for (const Case& c :
         {Case{kSunday, true, false}, Case{kSaturday, false, true}, Case{kMonday, false, false}}) {
        TFrameClock frame;
        frame.SetupClock(clockRecord(0));
        frame.Redraw(tenToEleven(c.date));
        const DigitInk ink = digitInk(frame.WorkingImage(), DateBoxPosition(0));
        EXPECT_EQ(ink.red > 5, c.red) << c.date.toString().toStdString();
        EXPECT_EQ(ink.blue > 5, c.blue) << c.date.toString().toStdString();
        EXPECT_EQ(ink.dark > 5, !c.red && !c.blue) << c.date.toString().toStdString();
    }
}

TEST(TFrameClock, DateBoxSitsWhereTheFaceWantsIt) {
    const QImage box = dateBoxPicture();
    ASSERT_EQ(box.size(), QSize(kDateBoxWidth, kDateBoxHeight));
    for (int face : {0, 1, 2, 5, 8}) {
        TFrameClock frame;
        frame.SetupClock(clockRecord(face));
        frame.Redraw(tenToEleven(kMonday));
        // The box's top row and left column come straight from dateBoxPicture, so they pin down
        // where the box was placed.
        const QPoint at = DateBoxPosition(face);
        // The top row and the left column are never written over by the number.
        for (int x = 0; x < kDateBoxWidth; ++x)
            EXPECT_EQ(frame.WorkingImage().pixel(at + QPoint(x, 0)), box.pixel(x, 0)) << face;
        for (int y = 0; y < kDateBoxHeight; ++y)
            EXPECT_EQ(frame.WorkingImage().pixel(at + QPoint(0, y)), box.pixel(0, y)) << face;
        EXPECT_GT(digitInk(frame.WorkingImage(), at).dark, 5) << face;
    }
}

TEST(TFrameClock, DayLineChangesWithThePartOfTheDay) {
    struct Case {
        int hour, minute;
        const char16_t* text;
    };
    const Case cases[] = {{5, 59, u"6号 星期一 凌晨"},
                          {6, 0, u"6号 星期一 早晨"},
                          {20, 59, u"6号 星期一 晚上"},
                          {21, 0, u"6号 星期一 深夜"}};
    TFrameClock frame;
    frame.SetupClock(clockRecord(5));
    for (const Case& c : cases) {
        frame.Redraw(QDateTime(kMonday, QTime(c.hour, c.minute, 30)));
        EXPECT_EQ(frame.Label2->text(), QString::fromUtf16(c.text));
    }
}

TEST(TFrameClock, ZoneAheadCarriesDayAndWeekdayAcrossMidnight) {
    TFrameClock frame;
    frame.SetupClock(clockRecord(0, 9, 30, QStringLiteral("大洋洲,澳大利亚,Darwin 达尔文")));
    // Saturday 23:00:40 in Shanghai is Sunday 00:30:40 in Darwin at +9:30, so the day, the weekday
    // and the red Sunday digits all move forward.
    const QDateTime saturdayNight = at(2025, 1, 4, 23, 0, 40);
    EXPECT_EQ(frame.ClockWeekday(saturdayNight), 1);
    EXPECT_EQ(frame.ClockDay(saturdayNight), 5);
    EXPECT_EQ(frame.ClockHour(saturdayNight), 0);
    EXPECT_EQ(frame.ClockMinute(saturdayNight), 30);
    frame.Redraw(saturdayNight);
    EXPECT_EQ(frame.Label2->text(), QStringLiteral("5号 星期天 凌晨"));
    EXPECT_GT(digitInk(frame.WorkingImage(), DateBoxPosition(0)).red, 5);
}

TEST(TFrameClock, ComposesOncePerMinuteAndDrawsOnlyTheSecondHandBetween) {
    TFrameClock frame;
    frame.SetupClock(clockRecord(8));
    frame.Redraw(at(2025, 1, 6, 10, 10, 5));
    EXPECT_EQ(frame.CachedMinute(), 10);
    // cacheKey changes whenever the image is written, so an unchanged key shows the cache was left
    // alone within the minute.
    const qint64 composed = frame.CacheImage().cacheKey();
    const QImage cache = frame.CacheImage().copy();
    const QImage first = frame.WorkingImage().copy();

    frame.Redraw(at(2025, 1, 6, 10, 10, 20));
    EXPECT_EQ(frame.CacheImage().cacheKey(), composed);
    EXPECT_EQ(frame.CacheImage(), cache);
    EXPECT_NE(frame.WorkingImage(), first);
    // The second hand is drawn over the cache, not over the previous second.
    frame.Redraw(at(2025, 1, 6, 10, 10, 5));
    EXPECT_EQ(frame.WorkingImage(), first);

    // A new minute recomposes the cache.
    frame.Redraw(at(2025, 1, 6, 10, 11, 5));
    EXPECT_EQ(frame.CachedMinute(), 11);
    EXPECT_NE(frame.CacheImage(), cache);
}

TEST(TFrameClock, FreshSetupRecomposesTheCache) {
    const QDateTime now = at(2025, 1, 6, 10, 10, 5);
    TFrameClock other;
    other.SetupClock(clockRecord(3, 8, 0, QStringLiteral("亚洲,日本,Tokyo 东京")));
    other.Redraw(now);

    TFrameClock frame;
    frame.SetupClock(clockRecord(0));
    frame.Redraw(now);
    const QImage before = frame.CacheImage().copy();
    // Setting up again drops the cached minute and restarts the cache from the new face picture,
    // so the next Redraw recomposes it.
    frame.SetupClock(clockRecord(3, 8, 0, QStringLiteral("亚洲,日本,Tokyo 东京")));
    EXPECT_EQ(frame.CachedMinute(), -1);
    EXPECT_EQ(frame.CacheImage().pixel(60, 30), facePicture(3).pixel(60, 30));
    frame.Redraw(now);
    EXPECT_EQ(frame.CachedMinute(), 10);
    EXPECT_NE(frame.CacheImage(), before);
    // The result matches a frame that only ever had face 3: nothing of face 0 is left.
    EXPECT_EQ(frame.CacheImage(), other.CacheImage());
    EXPECT_EQ(frame.WorkingImage(), other.WorkingImage());
}

TEST(TFrameClock, SecondHandIsDoubledOnePixelToTheRight) {
    TFrameClock frame;
    frame.SetupClock(clockRecord(8));       // plain white dial
    frame.Redraw(at(2025, 1, 6, 7, 30, 0)); // minute hand down, hour hand low right
    const QImage& img = frame.WorkingImage();
    // At second 0 the hand is vertical, so its tip and base share an x.
    const QPoint tip = HandPoint(120, 120, HandAngle(0), 35);
    const QPoint base = HandPoint(120, 120, HandAngle(0), 5);
    ASSERT_EQ(tip.x(), base.x());
    const QRgb hand = frame.Hands().second;
    // From tip to base, columns x and x + 1 carry the hand colour, while columns x − 1 and x + 2
    // near the tip do not.
    for (int y = tip.y(); y <= base.y(); ++y) {
        EXPECT_EQ(img.pixel(tip.x(), y), hand) << y;
        EXPECT_EQ(img.pixel(tip.x() + 1, y), hand) << y;
    }
    EXPECT_NE(img.pixel(tip.x() - 1, tip.y() + 3), hand);
    EXPECT_NE(img.pixel(tip.x() + 2, tip.y() + 3), hand);
}

TEST(TFrameClock, DarkAndNeonFacesChangeTheHandsAndOtherFacesRestoreThem) {
    TFrameClock frame;
    frame.SetupClock(clockRecord(6));
    EXPECT_EQ(frame.Hands().hour, clockRgb(255, 255, 255));
    EXPECT_EQ(frame.Hands().secondLength, 40);
    frame.SetupClock(clockRecord(9));
    EXPECT_EQ(frame.Hands().second, clockRgb(255, 0, 0));
    EXPECT_EQ(frame.Hands().minute, clockRgb(0, 255, 255));
    EXPECT_EQ(frame.Hands().secondLength, 35);
    frame.SetupClock(clockRecord(0));
    EXPECT_EQ(frame.Hands().second, clockRgb(220, 20, 60));
    EXPECT_EQ(frame.Hands().hour, clockRgb(0, 0, 0));
}

TEST(TFrameClock, OutsideTheDialStaysUnpaintedSoTheFrameShows) {
    // Faces 42 and −1 have no face picture.
    for (int face : {0, 6, 9, 42, -1}) {
        TFrameClock frame;
        frame.SetupClock(clockRecord(face));
        frame.Redraw(at(2025, 1, 6, 10, 0, 40));
        const QImage& img = frame.WorkingImage();
        ASSERT_EQ(img.size(), QSize(120, 120)) << face;
        // Outside the dial the working image stays fully transparent.
        for (QPoint corner : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 119), QPoint(119, 119)})
            EXPECT_EQ(qAlpha(img.pixel(corner)), 0) << face;
        // The upright minute hand is there, unblended, even without a face picture.
        const QPoint mid = HandPoint(120, 120, HandAngle(0), 25);
        // At 10:00 the minute hand stands upright, so the pixel halfway along it is solid minute
        // colour.
        EXPECT_EQ(img.pixel(mid), frame.Hands().minute) << face;

        // PaintBox1's top-left pixel (10, 10) is a transparent corner, so the grab shows the
        // frame's own background there; the hand appears shifted by the same 10 pixels.
        const QImage shown = frame.grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(240, 240, 240)) << face;
        EXPECT_EQ(QColor(shown.pixel(10 + mid.x(), 10 + mid.y())), QColor(frame.Hands().minute))
            << face;
    }
}

TEST(TFrameClock, StartShowsTheClockAndTicksJustAfterTheSecond) {
    QWidget owner;
    owner.show();
    auto* frame = new TFrameClock(&owner);
    frame->SetupClock(clockRecord(5));
    frame->StartClock();
    EXPECT_FALSE(frame->isHidden());
    // StartClock shows and draws the frame and starts the tick. The first wait is at most 1003 ms,
    // the longest wait until just after the next wall-clock second.
    EXPECT_TRUE(frame->Timer1->isActive());
    EXPECT_GE(frame->CachedMinute(), 0);
    EXPECT_LE(frame->Timer1->remainingTime(), 1003);
    EXPECT_FALSE(frame->Label2->text().isEmpty());
    frame->SetupClock(clockRecord(6));
    // An unstarted frame drops its cached minute to −1 on setup, but a started one is already
    // recomposed here, with face 6's white hands.
    EXPECT_GE(frame->CachedMinute(), 0); // a live frame shows the new face at once
    EXPECT_EQ(frame->Hands().second, clockRgb(255, 255, 255));
}

} // namespace
