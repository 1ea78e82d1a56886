// At 200 % every picture must be drawn for the screen, not be its 100 % picture with each pixel
// doubled, and must still look like the 100 % picture. This program runs at 200 % and starts
// itself at 100 % to draw the same pictures for comparison.

#include "app/InstanceLock.h"
#include "app/Option.h"
#include "app/TForm1.h"
#include "app/WindowLook.h"
#include "clock/ClockMath.h"
#include "clock/TFrameClock.h"
#include "stopwatch/TFrameStopWatch.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

// Sunday 10:10:37: hands apart, a red day number.
const QDateTime kMoment(QDate(2025, 1, 5), QTime(10, 10, 37));

ClockRecord clockRecord(int face) {
    ClockRecord r;
    r.zoneHours = 8;
    r.face = face;
    return r;
}

QImage grabbed(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Every picture under test, by name, at this process's scale: faces with their hands and date
// box, the main window, a command button, the program's picture and the stopwatch digits.
std::map<QString, QImage> drawPictures() {
    const ScopedTimeZone shanghai("Asia/Shanghai");
    std::map<QString, QImage> pictures;
    for (int face = 0; face < kFaceCount; ++face) {
        TFrameClock frame;
        frame.SetupClock(clockRecord(face));
        frame.Redraw(kMoment);
        pictures[QStringLiteral("face%1").arg(face)] = grabbed(*frame.PaintBox1);
    }
    {
        ScratchDir dir;
        auto settings = std::make_unique<Option>(dir.path() + QLatin1Char('/'));
        settings->chimeMode = 0;
        settings->startAnnounce = 0;
        TForm1 form(std::move(settings), nullptr);
        form.FormCreate();
        form.localClockFrame()->Redraw(kMoment);
        pictures[QStringLiteral("main")] = grabbed(form);
        pictures[QStringLiteral("main-face")] = grabbed(*form.localClockFrame()->PaintBox1);
        pictures[QStringLiteral("main-button")] =
            grabbed(*form.findChild<QToolButton*>(QStringLiteral("SpeedButton4")));
    }
    {
        QToolButton button;
        button.setText(QStringLiteral("添加"));
        giveCommandPicture(&button);
        button.setText(QString()); // the picture alone
        button.setFixedSize(30, 24);
        pictures[QStringLiteral("command")] = grabbed(button);
    }
    {
        QLabel label;
        label.setFixedSize(32, 32);
        label.setScaledContents(true);
        showProgramPicture(&label, 32);
        pictures[QStringLiteral("program")] = grabbed(label);
    }
    {
        TFrameStopWatch stopwatch;
        stopwatch.SetTime(12, 34, 56, 7, 89);
        pictures[QStringLiteral("stopwatch")] = grabbed(stopwatch);
    }
    return pictures;
}

bool differ(QRgb a, QRgb b) {
    // Gradients change a little from pixel to pixel at any scale; edges change a lot.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) >
           24;
}

struct Blocks {
    int all = 0;
    int mixed = 0; // with two pixels that differ: impossible in a 1x picture doubled
};

// The 2 × 2 pixel blocks of a 200 % picture that stand for the logical pixels chosen.
template <typename Chosen>
Blocks blocks(const QImage& twice, Chosen chosen) {
    Blocks b;
    for (int y = 0; y + 1 < twice.height(); y += 2)
        for (int x = 0; x + 1 < twice.width(); x += 2) {
            if (!chosen(x / 2, y / 2))
                continue;
            const QRgb p[4] = {twice.pixel(x, y), twice.pixel(x + 1, y), twice.pixel(x, y + 1),
                               twice.pixel(x + 1, y + 1)};
            ++b.all;
            b.mixed += differ(p[0], p[1]) || differ(p[2], p[3]) || differ(p[0], p[2]) ||
                       differ(p[1], p[3]);
        }
    return b;
}

// Edges' strength: the squared differences of neighbouring pixels. A sharp picture at 200 % has
// each edge of the 100 % picture, as steep, along twice its length: twice the sum. A 100 %
// picture enlarged smoothly spreads each edge over two or more steps: about the same sum as at
// 100 % or less.
double edgeEnergy(const QImage& image) {
    double sum = 0;
    const auto add = [&sum](QRgb a, QRgb b) {
        for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)})
            sum += double(d) * d;
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (x + 1 < image.width())
                add(image.pixel(x, y), image.pixel(x + 1, y));
            if (y + 1 < image.height())
                add(image.pixel(x, y), image.pixel(x, y + 1));
        }
    return sum;
}

// 1 for a picture as sharp at 200 % as at 100 %, about 0.5 or less for one enlarged smoothly.
double sharpness(const QImage& once, const QImage& twice) {
    return edgeEnergy(twice) / (2 * edgeEnergy(once));
}

// The 200 % picture brought down to 100 % by averaging each block, against the 100 % picture:
// the mean difference per channel, and the share of pixels that differ clearly.
struct Likeness {
    double mean = 0;
    double clearlyDifferent = 0;
};
Likeness likeness(const QImage& once, const QImage& twice) {
    double sum = 0;
    int clear = 0;
    for (int y = 0; y < once.height(); ++y)
        for (int x = 0; x < once.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                const QRgb p = twice.pixel(2 * x + d.x(), 2 * y + d.y());
                r += qRed(p), g += qGreen(p), b += qBlue(p);
            }
            const QRgb o = once.pixel(x, y);
            const int diff = std::abs(r / 4 - qRed(o)) + std::abs(g / 4 - qGreen(o)) +
                             std::abs(b / 4 - qBlue(o));
            sum += diff / 3.0;
            clear += diff > 3 * 64;
        }
    const double n = double(once.width()) * once.height();
    return {sum / n, clear / n};
}

class HiDpi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new ScratchDir;
        twice_ = new std::map<QString, QImage>(drawPictures());
        once_ = new std::map<QString, QImage>();
        // The same pictures from a copy of this program at 100 %.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TIKKO_TEST_SCALE"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--draw"), dir_->path()});
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            return;
        for (const auto& [name, unused] : *twice_)
            (*once_)[name] = QImage(dir_->file(name + QStringLiteral(".png")))
                                 .convertToFormat(QImage::Format_RGB32);
    }
    static void TearDownTestSuite() {
        delete twice_;
        delete once_;
        delete dir_;
    }

    // Both pictures of a name, the 100 % one checked for its size.
    static void pictures(const QString& name, QImage& once, QImage& twice) {
        twice = twice_->at(name);
        ASSERT_TRUE(once_->count(name)) << "the 100 % copy drew nothing";
        once = once_->at(name);
        ASSERT_EQ(twice.size(), once.size() * 2) << name.toStdString();
    }

    static inline std::map<QString, QImage>* twice_ = nullptr;
    static inline std::map<QString, QImage>* once_ = nullptr;
    static inline ScratchDir* dir_ = nullptr;
};

// Drawn for the screen: neither doubled nor enlarged smoothly, and like the 100 % picture.
void expectDrawnForTheScreen(const QImage& once, const QImage& twice, int minimumMixed,
                             double clearlyDifferent = 0.03) {
    const Blocks b = blocks(twice, [](int, int) { return true; });
    EXPECT_GT(b.mixed, minimumMixed) << "doubled: " << b.mixed << " of " << b.all;
    EXPECT_GT(sharpness(once, twice), 0.7) << "blurred";
    // Text hinted at 100 % and hands drawn pixel by pixel differ a little; the picture one
    // pixel out of place differs three times as much.
    const Likeness l = likeness(once, twice);
    EXPECT_LT(l.mean, 6) << "not the 100 % picture";
    EXPECT_LT(l.clearlyDifferent, clearlyDifferent) << "not the 100 % picture";
}

// The checks themselves, on the 100 % face doubled and enlarged smoothly.
TEST_F(HiDpi, DoubledOrBlurredPicturesAreCaught) {
    QImage once, twice;
    pictures(QStringLiteral("face0"), once, twice);
    const QImage doubled =
        once.scaled(once.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_EQ(blocks(doubled, [](int, int) { return true; }).mixed, 0);
    EXPECT_GT(sharpness(once, doubled), 0.7);
    EXPECT_LT(likeness(once, doubled).mean, 0.01);
    const QImage blurred =
        once.scaled(once.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(sharpness(once, blurred), 0.5);
}

TEST_F(HiDpi, FacesAreDrawnForTheScreen) {
    const double c = kFaceSize / 2 + 0.5;
    const auto radius = [c](int x, int y) { return std::hypot(x + 0.5 - c, y + 0.5 - c); };
    // Beyond the longest hand and inside the rim: nothing but the face's own art (numerals,
    // marks, bezel).
    const auto ring = [&](int x, int y) { return radius(x, y) > 43 && radius(x, y) < 58; };
    for (int face = 0; face < kFaceCount; ++face) {
        SCOPED_TRACE(face);
        QImage once, twice;
        pictures(QStringLiteral("face%1").arg(face), once, twice);
        expectDrawnForTheScreen(once, twice, 1000, 0.035);
        const Blocks art = blocks(twice, ring);
        EXPECT_GT(art.mixed, art.all / 10) << art.mixed << " of " << art.all;
        // Inside it: the hands and the date box's number.
        const Blocks hands = blocks(twice, [&](int x, int y) { return radius(x, y) < 40; });
        EXPECT_GT(hands.mixed, 60) << hands.mixed << " of " << hands.all;

        // At 100 % the face is its 1x picture as it always was.
        const QImage stored = QImage(faceResourceName(face)).convertToFormat(QImage::Format_RGB32);
        int changed = 0;
        for (int y = 0; y < kFaceSize; ++y)
            for (int x = 0; x < kFaceSize; ++x)
                changed += ring(x, y) && once.pixel(x, y) != stored.pixel(x, y);
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(HiDpi, MainWindowKeepsItsLayoutWithFaceAndButtonsDrawnForTheScreen) {
    QImage once, twice;
    pictures(QStringLiteral("main"), once, twice);
    EXPECT_EQ(once.size(), QSize(200, 183));
    expectDrawnForTheScreen(once, twice, 1000);
    pictures(QStringLiteral("main-face"), once, twice);
    EXPECT_EQ(once.size(), QSize(kFaceSize, kFaceSize));
    expectDrawnForTheScreen(once, twice, 1000, 0.035);
    pictures(QStringLiteral("main-button"), once, twice);
    EXPECT_EQ(once.size(), QSize(43, 41));
    expectDrawnForTheScreen(once, twice, 40);
}

TEST_F(HiDpi, CommandButtonProgramPictureAndStopwatchDigits) {
    const struct {
        const char* name;
        int minimumMixed;
    } cases[] = {{"command", 20}, {"program", 40}, {"stopwatch", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage once, twice;
        pictures(QString::fromLatin1(c.name), once, twice);
        expectDrawnForTheScreen(once, twice, c.minimumMixed);
    }
}

// Each second only where the hand stood and stands is drawn and shown again: at 200 % that
// place must hold the whole hand, or the face keeps traces of it.
TEST(HiDpiSecondHand, LeavesNoTraceAndIsShownWhole) {
    const ScopedTimeZone shanghai("Asia/Shanghai");
    for (int face : {6, 8}) { // a longer white hand, a red one on white
        SCOPED_TRACE(face);
        TFrameClock ticking;
        ticking.SetupClock(clockRecord(face));
        ticking.Redraw(QDateTime(kMoment.date(), QTime(10, 10, 59)));
        for (int second = 0; second < 60; ++second) {
            SCOPED_TRACE(second);
            const QDateTime now(kMoment.date(), QTime(10, 11, second));
            ticking.Redraw(now);
            TFrameClock fresh;
            fresh.SetupClock(clockRecord(face));
            fresh.Redraw(now);
            const QImage& shown = ticking.WorkingImage();
            ASSERT_EQ(shown.size(), QSize(2 * kFaceSize, 2 * kFaceSize));
            EXPECT_EQ(shown, fresh.WorkingImage());
            const QRect r = ticking.SecondHandRect(second);
            const QRect asked(r.topLeft() * 2, r.size() * 2);
            int outside = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    outside += shown.pixel(x, y) != ticking.CacheImage().pixel(x, y) &&
                               !asked.contains(x, y);
            EXPECT_EQ(outside, 0);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    isolateTestProcess();
    const QByteArray scale = qgetenv("TIKKO_TEST_SCALE");
    qputenv("QT_SCALE_FACTOR", scale.isEmpty() ? QByteArray("2") : scale);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--draw") {
        const QDir out(QString::fromLocal8Bit(argv[2]));
        bool ok = true;
        for (const auto& [name, picture] : drawPictures())
            ok &= picture.save(out.filePath(name + QStringLiteral(".png")));
        return ok ? 0 : 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
