/*
 * Tests the clock-selection dialog on a small city database and on the real one: how the three
 * lists follow each other, the working record, the ten previews, confirming and cancelling, and
 * the error messages. A MessageCatcher in the fixture answers every message box and keeps its text
 * for the checks. whenShown drives the modal dialog opened by SelectClock from a timer that fires
 * inside its event loop.
 */
#include "app/Accessibility.h"
#include "app/Option.h"
#include "clock/TFormSelectClock.h"
#include "clock/TFrameClock.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/worldtime/CityFixture.h"
#include "tests/worldtime/MessageCatcher.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

// Builds a clock with a zone offset, a city text and a face number.
ClockRecord record(int hours, int minutes, const QString& city, int face) {
    ClockRecord r;
    r.zoneHours = hours;
    r.zoneMinutes = minutes;
    setFieldText(r.city, city);
    r.face = face;
    return r;
}

void choose(QComboBox* list, const QString& text) {
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << s(text);
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
    // dialog's reaction to a user's pick.
    emit list->activated(index); // what a pick by the user sends
}

// Runs action on the dialog once it is showing modally.
void whenShown(std::function<void(TFormSelectClock&)> action) {
    // The timer lives on the heap because whenShown returns before the dialog opens. It must be
    // called before the blocking call that shows the dialog. It stops and schedules its own
    // deletion before running action, so action runs once even if it closes the dialog.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<TFormSelectClock*>(window);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(*dialog);
                return;
            }
        }
    });
    timer->start();
}

const QVariant null;

class SelectClockDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Russia appears under both Asia and Europe, one row has null hours, Kolkata has a +5:30
        // offset and St Johns has −3:−30.
        path = makeCityDatabase(dir, {{"亚洲", "俄罗斯", "Vladivostok 符拉迪沃斯托克", 10, 0},
                                      {"亚洲", "中国", "Guangzhou 广州", 8, 0},
                                      {"亚洲", "中国", "Xi'an 西安", 8, 0},
                                      {"亚洲", "中国", "Broken", null, 0},
                                      {"亚洲", "印度", "Kolkata 加尔各答", 5, 30},
                                      {"欧洲", "德国", "Berlin 柏林", 1, 0},
                                      {"欧洲", "俄罗斯", "Moscow 莫斯科", 3, 0},
                                      {"北美洲", "加拿大", "St Johns 圣约翰斯", -3, -30}});
    }
    std::unique_ptr<TFormSelectClock> open(const ClockRecord& clock) {
        // confirmed is passed by reference and starts at 7, so tests can see the dialog set it to
        // 0 when built and to 1 when confirmed.
        return std::make_unique<TFormSelectClock>(nullptr, clock, confirmed, path);
    }
    static QStringList choice(const TFormSelectClock& d) {
        return {d.ComboBox1->currentText(), d.ComboBox2->currentText(), d.ComboBox3->currentText()};
    }

    ScratchDir dir;
    QString path;
    int confirmed = 7;
    MessageCatcher messages;
};

} // namespace

// With an all-zero record the dialog takes the first region, country and city in table order,
// reads offset 10 from that row, checks face 0 and sets the flag to 0.
TEST_F(SelectClockDialog, AnAllZeroRecordOpensOnTheFirstCityAndTheFirstFace) {
    auto dialog = open(ClockRecord{});
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(choice(*dialog), QStringList({"亚洲", "俄罗斯", "Vladivostok 符拉迪沃斯托克"}));
    EXPECT_EQ(dialog->ComboBox1->count(), 3);
    const ClockRecord& working = dialog->WorkingRecord();
    EXPECT_EQ(working.zoneHours, 10);
    EXPECT_EQ(fieldText(working.city), QStringLiteral("亚洲,俄罗斯,Vladivostok 符拉迪沃斯托克"));
    EXPECT_TRUE(dialog->RadioButton[0]->isChecked());
    EXPECT_TRUE(messages.texts.isEmpty());
}

// Runs on the real database; face index 5 is the sixth radio button.
TEST_F(SelectClockDialog, TheDefaultLocalClockOpensOnGuangzhouAndFaceSix) {
    int flag = 0;
    TFormSelectClock dialog(nullptr, defaultLocalClock(), flag, realDatabasePath());
    EXPECT_EQ(choice(dialog), QStringList({"亚洲", "中国", "Guangzhou 广州"}));
    EXPECT_EQ(dialog.WorkingRecord().zoneHours, 8);
    EXPECT_EQ(dialog.WorkingRecord().zoneMinutes, 0);
    EXPECT_EQ(fieldText(dialog.WorkingRecord().city), QStringLiteral("亚洲,中国,Guangzhou 广州"));
    for (int n = 0; n < TFormSelectClock::kPreviewCount; ++n)
        EXPECT_EQ(dialog.RadioButton[n]->isChecked(), n == 5) << n;
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(SelectClockDialog, ACityTextWithoutThreePartsSelectsTheFirstEntries) {
    for (const QString& city :
         {QStringLiteral("亚洲,中国"), QStringLiteral("亚洲,中国,Xi'an,西安")}) {
        SCOPED_TRACE(s(city));
        // A city text with two or four comma parts falls back to the first entries and their
        // offset of 10. The face, 3, still comes from the record.
        auto dialog = open(record(5, 30, city, 3));
        EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
        EXPECT_EQ(dialog->ComboBox2->currentIndex(), 0);
        EXPECT_EQ(dialog->ComboBox3->currentIndex(), 0);
        EXPECT_EQ(dialog->WorkingRecord().zoneHours, 10);
        EXPECT_TRUE(dialog->RadioButton[3]->isChecked());
    }
}

TEST_F(SelectClockDialog, AnotherRegionKeepsACountryOfTheSameName) {
    auto dialog = open(ClockRecord{}); // 亚洲, 俄罗斯
    choose(dialog->ComboBox1, QStringLiteral("欧洲"));
    EXPECT_EQ(choice(*dialog), QStringList({"欧洲", "俄罗斯", "Moscow 莫斯科"}));
    EXPECT_EQ(dialog->WorkingRecord().zoneHours, 3);
    EXPECT_EQ(dialog->RememberedRegion(), QStringLiteral("欧洲"));
    // No such country in the next region: its first country.
    choose(dialog->ComboBox1, QStringLiteral("北美洲"));
    EXPECT_EQ(choice(*dialog), QStringList({"北美洲", "加拿大", "St Johns 圣约翰斯"}));
    EXPECT_EQ(dialog->WorkingRecord().zoneHours, -3);
    EXPECT_EQ(dialog->WorkingRecord().zoneMinutes, -30);
}

TEST_F(SelectClockDialog, ChoosingCountryAndCityFollowsTheLists) {
    auto dialog = open(record(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 0));
    choose(dialog->ComboBox3, QStringLiteral("Xi'an 西安"));
    EXPECT_EQ(fieldText(dialog->WorkingRecord().city), QStringLiteral("亚洲,中国,Xi'an 西安"));
    // Choosing a country moves to its first city and that city's offset.
    choose(dialog->ComboBox2, QStringLiteral("印度"));
    EXPECT_EQ(choice(*dialog), QStringList({"亚洲", "印度", "Kolkata 加尔各答"}));
    EXPECT_EQ(dialog->WorkingRecord().zoneHours, 5);
    EXPECT_EQ(dialog->WorkingRecord().zoneMinutes, 30);
}

// Every one of FrameClock1..10 shows the chosen city on face n, started.
TEST_F(SelectClockDialog, AllTenPreviewsShowTheChosenCityEachOnItsOwnFace) {
    auto dialog = open(record(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 2));
    choose(dialog->ComboBox2, QStringLiteral("印度"));
    for (int n = 0; n < TFormSelectClock::kPreviewCount; ++n) {
        SCOPED_TRACE(n);
        const TFrameClock* frame = dialog->FrameClock[n];
        EXPECT_EQ(frame->objectName(), QStringLiteral("FrameClock%1").arg(n + 1));
        EXPECT_EQ(frame->FrameClockRecord().face, n);
        EXPECT_EQ(frame->FrameClockRecord().zoneHours, 5);
        EXPECT_EQ(frame->FrameClockRecord().zoneMinutes, 30);
        EXPECT_EQ(frame->Label1->text(), QStringLiteral("Kolkata 加尔各答"));
        EXPECT_TRUE(frame->Started());
    }
}

TEST(SelectClockPreview, ShowsTheCitysTimeInForceNow) {
    // London's preview hour at 12:00 UTC is 13 in July under summer time and 12 in December, while
    // the working record keeps the standard offset of 0.
    ScopedTimeZone shanghai("Asia/Shanghai");
    int flag = 0;
    TFormSelectClock dialog(nullptr, defaultLocalClock(), flag, realDatabasePath());
    choose(dialog.ComboBox1, QStringLiteral("欧洲"));
    choose(dialog.ComboBox2, QStringLiteral("英国"));
    choose(dialog.ComboBox3, QStringLiteral("London 伦敦"));
    const QDateTime july(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC);
    const QDateTime december(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
    for (int n = 0; n < TFormSelectClock::kPreviewCount; ++n) {
        EXPECT_EQ(dialog.FrameClock[n]->ClockHour(july), 13) << n;
        EXPECT_EQ(dialog.FrameClock[n]->ClockHour(december), 12) << n;
    }
    EXPECT_EQ(dialog.WorkingRecord().zoneHours, 0) << "the record keeps the standard offset";
}

TEST_F(SelectClockDialog, ConfirmingRefreshesTheOffsetAndTakesTheCheckedFace) {
    ClockRecord clock = record(3, 15, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
    // The dialog is driven from inside SelectClock's modal loop: face 2 is checked and confirmed
    // with SpeedButton2. The returned record then takes the database's 8:00 instead of 3:15, and
    // face 2.
    whenShown([](TFormSelectClock& dialog) {
        dialog.RadioButton[2]->click();
        dialog.SpeedButton2->click();
    });
    EXPECT_TRUE(SelectClock(nullptr, clock, path));
    EXPECT_EQ(clock.zoneHours, 8);
    EXPECT_EQ(clock.zoneMinutes, 0);
    EXPECT_EQ(fieldText(clock.city), QStringLiteral("亚洲,中国,Guangzhou 广州"));
    EXPECT_EQ(clock.face, 2);
}

TEST_F(SelectClockDialog, CancellingLeavesRecordAndFlagUntouched) {
    const ClockRecord before = record(3, 15, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
    // Cancelling with SpeedButton1 after changes, or with the close box, must leave every byte of
    // the record unchanged.
    const std::function<void(TFormSelectClock&)> ways[] = {
        [](TFormSelectClock& d) {
            choose(d.ComboBox2, QStringLiteral("印度"));
            d.RadioButton[0]->click();
            d.SpeedButton1->click();
        },
        [](TFormSelectClock& d) { d.close(); }, // the close box
    };
    for (const auto& way : ways) {
        ClockRecord clock = before;
        whenShown(way);
        EXPECT_FALSE(SelectClock(nullptr, clock, path));
        EXPECT_EQ(std::memcmp(&clock, &before, sizeof clock), 0);
    }
    // On a dialog not run modally, cancelling leaves the flag at the 0 it was set to when the
    // dialog was built.
    auto dialog = open(before);
    dialog->SpeedButton1->click();
    EXPECT_EQ(confirmed, 0);
}

TEST_F(SelectClockDialog, ABrokenOffsetShowsTheMessageAndKeepsTheRecordWhole) {
    auto dialog = open(record(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 4));
    // The null hours in this row raise one kTimeDataError message. The working record and the
    // first preview keep Guangzhou.
    choose(dialog->ComboBox3, QStringLiteral("Broken"));
    EXPECT_EQ(messages.texts, QStringList({kTimeDataError}));
    EXPECT_EQ(dialog->WorkingRecord().zoneHours, 8);
    EXPECT_EQ(fieldText(dialog->WorkingRecord().city), QStringLiteral("亚洲,中国,Guangzhou 广州"));
    EXPECT_EQ(dialog->FrameClock[0]->Label1->text(), QStringLiteral("Guangzhou 广州"));
    // Confirming still hands back the face, with the offset and city it had.
    dialog->RadioButton[9]->click();
    dialog->SpeedButton2->click();
    EXPECT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(dialog->WorkingRecord().zoneHours, 8);
    EXPECT_EQ(dialog->WorkingRecord().face, 9);
}

TEST_F(SelectClockDialog, AMissingDatabaseShowsOneErrorAndNeverConfirms) {
    const QString missing = dir.file(QStringLiteral("nowhere/time.mdb"));
    {
        // Opening a database that does not exist marks the dialog failed, exec() rejects without
        // waiting, and the flag is 0.
        TFormSelectClock dialog(nullptr, defaultLocalClock(), confirmed, missing);
        EXPECT_TRUE(dialog.OpenFailed());
        EXPECT_EQ(dialog.exec(), QDialog::Rejected); // returns at once
        EXPECT_EQ(confirmed, 0);
    }
    // Exactly one non-empty message, different from kTimeDataError. SelectClock on the same path
    // returns false and leaves the record equal to a fresh default clock.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_NE(messages.texts[0], kTimeDataError);
    EXPECT_FALSE(messages.texts[0].isEmpty());
    ClockRecord clock = defaultLocalClock();
    EXPECT_FALSE(SelectClock(nullptr, clock, missing));
    const ClockRecord untouched = defaultLocalClock();
    EXPECT_EQ(std::memcmp(&clock, &untouched, sizeof clock), 0);
}

TEST_F(SelectClockDialog, ScreenReadersGetANameForEveryListAndFace) {
    auto dialog = open(ClockRecord{});
    nameControlsForScreenReaders(*dialog);
    EXPECT_EQ(dialog->ComboBox1->accessibleName(), QStringLiteral("地区"));
    EXPECT_EQ(dialog->ComboBox2->accessibleName(), QStringLiteral("国家"));
    EXPECT_EQ(dialog->ComboBox3->accessibleName(), QStringLiteral("城市"));
    EXPECT_EQ(dialog->RadioButton[0]->accessibleName(), QStringLiteral("表盘1"));
    EXPECT_EQ(dialog->RadioButton[9]->accessibleName(), QStringLiteral("表盘10"));
}
