/*
 * Tests the settings dialog TForm2 against a scratch folder that holds a small city database and
 * an Option with two extra clocks, Berlin and St Johns, installed as the global settings. Each
 * test opens the dialog, changes widgets, then presses SpeedButton2 to save or SpeedButton1 to
 * leave, and checks what reached the Option, the autostart entry and the confirmed flag the dialog
 * writes. Clock selection dialogs run modally and would block the test, so whenShown arms a
 * polling timer that answers them before the button that opens them is clicked. The last tests
 * drive the main window TForm1 and its settings action with the real dialog.
 */
#include "app/AppPaths.h"
#include "app/Autostart.h"
#include "app/InstanceLock.h"
#include "app/Option.h"
#include "app/QuietHours.h"
#include "app/TForm1.h"
#include "clock/TFormSelectClock.h"
#include "clock/TFrameClock.h"
#include "settings/TForm2.h"
#include "speech/SpeakTime.h"
#include "speech/TalkThread.h"
#include "speech/Voices.h"
#include "tests/support/Sounds.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"
#include "tests/worldtime/CityFixture.h"
#include "tests/worldtime/MessageCatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Turns a QString into a std::string for gtest failure messages.
std::string s(const QString& text) {
    return text.toStdString();
}

// Zone minutes carry the same sign as the hours, as in -3, -30 for St Johns.
ClockRecord clockOf(int hours, int minutes, const char* city, int face) {
    ClockRecord r;
    r.zoneHours = hours;
    r.zoneMinutes = minutes;
    setFieldText(r.city, QString::fromUtf8(city));
    r.face = face;
    return r;
}

bool sameRecord(const ClockRecord& a, const ClockRecord& b) {
    // The bytewise comparison covers every field, including the fixed text buffers.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs action on the first visible window of type T once it shows (modal runs included).
template <typename T>
void whenShown(std::function<void(T&)> action) {
    // The timer polls every 5 ms. A modal dialog's own event loop still delivers these timeouts,
    // so the answer reaches it. The timer stops and deletes itself before running the action, so
    // the action runs once, on the first visible window of type T.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<T*>(window);
            if (w && w->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(*w);
                return;
            }
        }
    });
    timer->start();
}

void choose(QComboBox* list, const QString& text) {
    const int index = list->findText(text);
    // An ASSERT in a void helper ends only this helper, not the test, but the failure is still
    // recorded.
    ASSERT_GE(index, 0) << s(text);
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, the signal a user's pick sends, so it is emitted by
    // hand for code that reacts only to that signal.
    emit list->activated(index);
}

// The clock selection dialog's answers; every city of the fixture's choice is in Asia.
void pickCity(const char* country, const char* city) {
    // The answer is armed before the caller clicks the button that opens the dialog. It picks
    // continent, country and city in that order, then confirms with SpeedButton2.
    whenShown<TFormSelectClock>([country, city](TFormSelectClock& d) {
        choose(d.ComboBox1, QStringLiteral("亚洲"));
        choose(d.ComboBox2, QString::fromUtf8(country));
        choose(d.ComboBox3, QString::fromUtf8(city));
        d.SpeedButton2->click();
    });
}
void cancelSelection() {
    // SpeedButton1 leaves the selection dialog without a choice.
    whenShown<TFormSelectClock>([](TFormSelectClock& d) { d.SpeedButton1->click(); });
}

void doubleClick(QWidget* viewport, QPoint at) {
    // Press, release, double-click, release is the sequence Qt delivers for a real double click.
    // The left button is held during press and double-click and released on release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Saving writes the autostart entry: it must land in this process's own folder.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        // XDG_CONFIG_HOME must lie inside the temp folder, so the autostart entry a save writes
        // can never reach a real user configuration.
        ASSERT_TRUE(config.startsWith(QDir::tempPath() + QLatin1Char('/'))) << s(config);
        ASSERT_TRUE(startupEntryPath().startsWith(config + QLatin1Char('/')));

        // The database offers four cities. St Johns, at -3:30, matches the second extra clock.
        database = makeCityDatabase(dir, {{"亚洲", "日本", "Tokyo 东京", 9, 0},
                                          {"亚洲", "中国", "Guangzhou 广州", 8, 0},
                                          {"亚洲", "印度", "Kolkata 加尔各答", 5, 30},
                                          {"北美洲", "加拿大", "St Johns 圣约翰斯", -3, -30}});
        settings = std::make_unique<Option>(dir.path() + QLatin1Char('/'));
        settings->saveOnExit = false;
        // Both extra clocks are added before setOption, so the dialog lists them as its two rows.
        // The Option owns them through unique_ptr.
        settings->extraClocks.push_back(
            std::make_unique<ClockRecord>(clockOf(1, 0, "欧洲,德国,Berlin 柏林", 3)));
        settings->extraClocks.push_back(
            std::make_unique<ClockRecord>(clockOf(-3, -30, "北美洲,加拿大,St Johns 圣约翰斯", 7)));
        setOption(settings.get());
    }
    void TearDown() override {
        setOption(nullptr);
        // Removing the autostart entry keeps one test's save from showing up in the next test's
        // existence check.
        QFile::remove(startupEntryPath());
    }

    std::unique_ptr<TForm2> open() {
        // The dialog writes its outcome into confirmed: 1 after a save, 0 otherwise. The fixture
        // value 7 is never written by the dialog, so a reset on opening is visible.
        auto dialog = std::make_unique<TForm2>(nullptr, confirmed, database);
        dialog->show();
        return dialog;
    }
    QStringList rows(const TForm2& d) const {
        QStringList texts;
        // Each row reads as region|offset, the two columns joined by a bar.
        for (int r = 0; r < d.ListView_ChiGu->rowCount(); ++r)
            texts << d.ListView_ChiGu->item(r, 0)->text() + QLatin1Char('|') +
                         d.ListView_ChiGu->item(r, 1)->text();
        return texts;
    }
    QStringList extraCities() const {
        QStringList cities;
        for (const auto& clock : settings->extraClocks)
            cities << fieldText(clock->city);
        return cities;
    }
    static void selectRow(TForm2& d, int row) { d.ListView_ChiGu->selectRow(row); }

    ScratchDir dir;
    QString database;
    std::unique_ptr<Option> settings;
    int confirmed = 7;
    MessageCatcher messages;
};

} // namespace

TEST_F(SettingsDialog, OpeningShowsEverySetting) {
    settings->passwordFlag = 1;
    setFieldText(settings->password, QStringLiteral("pw 1"));
    settings->bossKeyName = QStringLiteral("F5");
    settings->altFlag = 1;
    settings->autoStart = 0;
    settings->hiddenStart = 1;
    settings->chimeMode = 1;
    settings->startAnnounce = 0;
    settings->localClock = clockOf(9, 0, "亚洲,日本,Tokyo 东京", 2);

    auto d = open();
    // Opening alone resets confirmed from 7 to 0.
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(d->size(), QSize(798, 586));
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("亚洲,日本,Tokyo 东京"));
    for (QLineEdit* edit : {d->Edit_password1, d->Edit_password2}) {
        EXPECT_EQ(edit->text(), QStringLiteral("pw 1"));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // Nineteen characters is the longest password; the password rules test stores exactly 19.
        EXPECT_EQ(edit->maxLength(), 19);
    }
    EXPECT_EQ(d->comboBox_hookkey->currentText(), QStringLiteral("F5"));
    EXPECT_TRUE(d->checkBox_hookAlt->isChecked());
    EXPECT_FALSE(d->checkBox_hookCtrl->isChecked());
    EXPECT_FALSE(d->CheckBox_start_powon->isChecked());
    EXPECT_TRUE(d->CheckBox_hidestart->isChecked());
    EXPECT_FALSE(d->CheckBox_start_bs->isChecked());
    // The chime list index is the chimeMode value: 0 never, 1 on the hour, 2 on the hour and the
    // half hour.
    EXPECT_EQ(d->ComboBox_bslist->currentIndex(), 1);
    QStringList chimes;
    for (int i = 0; i < d->ComboBox_bslist->count(); ++i)
        chimes << d->ComboBox_bslist->itemText(i);
    EXPECT_EQ(chimes, QStringList({"不要报时", "整点报时", "整点、半点报时"}));

    ASSERT_TRUE(d->FrameClock_local);
    EXPECT_EQ(d->FrameClock_local->objectName(), QStringLiteral("FrameClock_local"));
    EXPECT_EQ(d->FrameClock_local->pos(), QPoint(632, 22));
    EXPECT_TRUE(d->FrameClock_local->isVisible());
    // The local clock preview runs its own timer while the dialog is open.
    EXPECT_TRUE(d->FrameClock_local->Timer1->isActive());
    EXPECT_TRUE(sameRecord(d->FrameClock_local->FrameClockRecord(), settings->localClock));

    const QHeaderView* header = d->ListView_ChiGu->horizontalHeader();
    EXPECT_EQ(d->ListView_ChiGu->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("地区"));
    EXPECT_EQ(d->ListView_ChiGu->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("与格林威治差"));
    EXPECT_EQ(header->sectionSize(0), 300);
    EXPECT_EQ(header->sectionSize(1), 150);
    EXPECT_EQ(rows(*d), QStringList({"欧洲,德国,Berlin 柏林|01:00",
                                     "北美洲,加拿大,St Johns 圣约翰斯|-03:30"}));
    // RowRecord returns the Option's own record, not a copy. This is why a change to a row shows
    // in the settings at once.
    EXPECT_EQ(d->RowRecord(1), settings->extraClocks[1].get()) << "rows refer to the records";
    EXPECT_EQ(d->Label_count->text(), QStringLiteral("2"));

    // Without extra clocks the count stays empty until a row is added.
    settings->extraClocks.clear();
    // The dialog returned by open() is destroyed at the end of this statement.
    EXPECT_EQ(open()->Label_count->text(), QString());
}

TEST_F(SettingsDialog, TheBossKeyListHasItsFortyNineNamesAndKeepsAnUnknownName) {
    auto d = open();
    QStringList names;
    for (int i = 0; i < d->comboBox_hookkey->count(); ++i)
        names << d->comboBox_hookkey->itemText(i);
    ASSERT_EQ(names.size(), 49);
    // The 49 names are Esc, the 26 letters, the 10 digits and F1 to F12 (1 + 26 + 10 + 12). That
    // puts Z at index 26, 9 at 36 and F1 at 37.
    EXPECT_EQ(names.mid(0, 3), QStringList({"Esc", "A", "B"}));
    EXPECT_EQ(names.mid(26, 3), QStringList({"Z", "0", "1"}));
    EXPECT_EQ(names.mid(36, 3), QStringList({"9", "F1", "F2"}));
    EXPECT_EQ(names.last(), QStringLiteral("F12"));
    d->close();

    // A name the list does not offer (case matters) selects nothing and survives saving.
    for (const char* stored : {"esc", "Pause", ""}) {
        SCOPED_TRACE(stored);
        settings->bossKeyName = QString::fromUtf8(stored);
        settings->bossKeyCode = 27;
        d = open();
        EXPECT_EQ(d->comboBox_hookkey->currentIndex(), -1);
        d->checkBox_hookCtrl->setChecked(true);
        d->SpeedButton2->click();
        EXPECT_EQ(confirmed, 1);
        EXPECT_EQ(settings->bossKeyName, QString::fromUtf8(stored));
        EXPECT_EQ(settings->bossKeyCode, 27);
        EXPECT_EQ(settings->ctrlFlag, 1);
    }

    // A chosen name derives its key code at once.
    const struct {
        const char* name;
        int code;
    } chosen[] = {{"Q", 81}, {"7", 55}, {"F10", 121}, {"Esc", 27}};
    for (const auto& c : chosen) {
        d = open();
        choose(d->comboBox_hookkey, QString::fromLatin1(c.name));
        d->SpeedButton2->click();
        EXPECT_EQ(settings->bossKeyName, QString::fromLatin1(c.name));
        EXPECT_EQ(settings->bossKeyCode, c.code) << c.name;
    }
}

// Text of only whitespace removes the password. Otherwise the second box must equal the first
// character for character, and up to 19 characters are stored as typed. On a mismatch one error
// message appears, the dialog stays open and nothing is saved, so the old password and chime mode
// 2 remain and no autostart entry is written.
TEST_F(SettingsDialog, PasswordRules) {
    const struct {
        const char* first;
        const char* second;
        bool saved;
        uint8_t flag;
        const char* password;
    } cases[] = {
        {"", "", true, 0, ""},
        {"   ", "anything", true, 0, ""}, // spaces only remove it, whatever the second holds
        {" \t ", "", true, 0, ""},
        {"abc", "abc", true, 1, "abc"},
        {" abc", " abc", true, 1, " abc"}, // kept as typed
        {"1234567890123456789", "1234567890123456789", true, 1, "1234567890123456789"},
        {"abc", "ABC", false, 1, "old"},
        {" abc", "abc", false, 1, "old"}, // the second must repeat what is stored
        {"abc", "abc ", false, 1, "old"},
        {"abc", "", false, 1, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.first + "] [" + c.second + "]");
        settings->passwordFlag = 1;
        setFieldText(settings->password, QStringLiteral("old"));
        settings->chimeMode = 2;
        // With autoStart at 1, a successful save writes the entry, so the entry's presence tells
        // whether the save happened.
        settings->autoStart = 1; // a save writes the entry
        QFile::remove(startupEntryPath());
        messages.texts.clear();

        auto d = open();
        d->Edit_password1->setText(QString::fromUtf8(c.first));
        d->Edit_password2->setText(QString::fromUtf8(c.second));
        // Setting chime index 0 is a second change that shows whether anything was saved.
        d->ComboBox_bslist->setCurrentIndex(0);
        d->SpeedButton2->click();

        EXPECT_EQ(confirmed, c.saved ? 1 : 0);
        EXPECT_EQ(d->isVisible(), !c.saved);
        EXPECT_EQ(settings->passwordFlag, c.flag);
        EXPECT_EQ(settings->passwordText(), QString::fromUtf8(c.password));
        if (c.saved) {
            EXPECT_TRUE(messages.texts.isEmpty());
            EXPECT_EQ(settings->chimeMode, 0);
        } else {
            EXPECT_EQ(messages.texts, QStringList({"密码设置错误！"}));
            EXPECT_EQ(settings->chimeMode, 2) << "a refused save changes nothing";
        }
        EXPECT_EQ(QFile::exists(startupEntryPath()), c.saved);
    }
}

TEST_F(SettingsDialog, SavingStoresEveryChoiceAndAppliesTheAutostartEntry) {
    const struct {
        bool autoStart, hidden, alt, ctrl, announce;
        int chime;
    } cases[] = {
        {true, true, true, false, false, 2},
        {false, false, false, true, true, 1},
        {true, false, true, true, false, 0},
    };
    // Each case sets every checkbox and picks a chime mode. After saving, each flag is stored as 0
    // or 1, and the autostart entry exists only when autoStart is on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chime);
        auto d = open();
        d->CheckBox_start_powon->setChecked(c.autoStart);
        d->CheckBox_hidestart->setChecked(c.hidden);
        d->checkBox_hookAlt->setChecked(c.alt);
        d->checkBox_hookCtrl->setChecked(c.ctrl);
        d->CheckBox_start_bs->setChecked(c.announce);
        d->ComboBox_bslist->setCurrentIndex(c.chime);
        d->SpeedButton2->click();

        EXPECT_EQ(confirmed, 1);
        EXPECT_FALSE(d->isVisible());
        // Closing the dialog frees the preview clock, and the FrameClock_local pointer then reads
        // null.
        EXPECT_EQ(d->FrameClock_local, nullptr) << "closing frees the preview";
        EXPECT_EQ(settings->autoStart, c.autoStart ? 1 : 0);
        EXPECT_EQ(settings->hiddenStart, c.hidden ? 1 : 0);
        EXPECT_EQ(settings->altFlag, c.alt ? 1 : 0);
        EXPECT_EQ(settings->ctrlFlag, c.ctrl ? 1 : 0);
        EXPECT_EQ(settings->startAnnounce, c.announce ? 1 : 0);
        EXPECT_EQ(settings->chimeMode, c.chime);
        EXPECT_EQ(QFile::exists(startupEntryPath()), c.autoStart);
    }
}

TEST_F(SettingsDialog, AChimeModeTheListDoesNotHaveSurvivesSaving) {
    // Mode 5 has no entry in the list, so the list shows no selection. Saving with index -1 keeps
    // 5 instead of storing -1.
    settings->chimeMode = 5; // from a damaged file
    auto d = open();
    EXPECT_EQ(d->ComboBox_bslist->currentIndex(), -1);
    d->SpeedButton2->click();
    EXPECT_EQ(settings->chimeMode, 5);
}

TEST_F(SettingsDialog, QuietHours) {
    // QuietHours holds an on flag and start and end times in minutes after midnight, packed into
    // reservedWord1 by toWord. Here 05:30 is 330 and 08:15 is 495.
    const QuietHours morning{true, 5 * 60 + 30, 8 * 60 + 15};
    const struct {
        const char* name;
        int32_t stored;
        bool showsOn;
        QTime showsFrom, showsTo;
        // What the user does before saving; null saves as shown.
        void (*edit)(TForm2&);
        int32_t saved;
    } cases[] = {
        {"an old file: off, 22:00 to 07:00, kept as 0", 0, false, QTime(22, 0), QTime(7, 0),
         nullptr, 0},
        {"switched on with the defaults", 0, false, QTime(22, 0), QTime(7, 0),
         [](TForm2& d) { d.CheckBox_quiet->setChecked(true); },
         QuietHours{true, 22 * 60, 7 * 60}.toWord()},
        {"shown as stored; new times saved", morning.toWord(), true, QTime(5, 30), QTime(8, 15),
         [](TForm2& d) { d.TimeEdit_quietTo->setTime(QTime(6, 45)); },
         QuietHours{true, 5 * 60 + 30, 6 * 60 + 45}.toWord()},
        {"switched off", morning.toWord(), true, QTime(5, 30), QTime(8, 15),
         [](TForm2& d) { d.CheckBox_quiet->setChecked(false); },
         QuietHours{false, 5 * 60 + 30, 8 * 60 + 15}.toWord()},
        {"a word that does not decode: off, and kept", 12345, false, QTime(22, 0), QTime(7, 0),
         nullptr, 12345},
    };
    // Each case loads the stored word, checks what the dialog shows, applies the edit and saves. A
    // stored 0, or a word that does not decode, shows as off from 22:00 to 07:00, and saving
    // without touching the controls writes that word back unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->reservedWord1 = c.stored;
        auto d = open();
        EXPECT_EQ(d->CheckBox_quiet->isChecked(), c.showsOn);
        EXPECT_EQ(d->TimeEdit_quietFrom->time(), c.showsFrom);
        EXPECT_EQ(d->TimeEdit_quietTo->time(), c.showsTo);
        // The time fields are enabled only while quiet hours are switched on.
        EXPECT_EQ(d->TimeEdit_quietFrom->isEnabled(), c.showsOn);
        if (c.edit)
            c.edit(*d);
        d->SpeedButton2->click();
        EXPECT_EQ(settings->reservedWord1, c.saved);
    }
    // Cancelling changes nothing.
    settings->reservedWord1 = 0;
    auto d = open();
    d->CheckBox_quiet->setChecked(true);
    // SpeedButton1 leaves without saving, so the checkbox change never reaches reservedWord1.
    d->SpeedButton1->click();
    EXPECT_EQ(settings->reservedWord1, 0);
}

// The lunar day line choice lives in reservedWord2, with the words given in the cases. A word that
// does not decode shows as off and is kept until the user switches the line on.
TEST_F(SettingsDialog, ShowLunarDayLine) {
    const struct {
        const char* name;
        int32_t stored;
        bool shown;
        bool choose;
        int32_t saved;
    } cases[] = {
        {"an old file: off, kept as 0", 0, false, false, 0},
        {"switched on", 0, false, true, 0x44000001},
        {"on, kept", 0x44000001, true, true, 0x44000001},
        {"switched off", 0x44000001, true, false, 0x44000000},
        {"a word that does not decode: off, and kept", 0x12345678, false, false, 0x12345678},
        {"... until switched on", 0x12345678, false, true, 0x44000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->reservedWord2 = c.stored;
        auto d = open();
        EXPECT_EQ(d->Label_lunar->text(), QStringLiteral("显示农历"));
        EXPECT_EQ(d->CheckBox_lunar->isChecked(), c.shown);
        EXPECT_EQ(d->FrameClock_local->LunarDayLineShown(), c.shown);
        d->CheckBox_lunar->setChecked(c.choose);
        // The dialog's clock shows the choice before it is saved.
        EXPECT_EQ(d->FrameClock_local->LunarDayLineShown(), c.choose);
        // The preview's Label2 gains one space when the lunar day line is shown: three spaces when
        // on, two when off.
        EXPECT_EQ(d->FrameClock_local->Label2->text().count(u' '), c.choose ? 3 : 2)
            << s(d->FrameClock_local->Label2->text());
        d->SpeedButton2->click();
        EXPECT_EQ(settings->reservedWord2, c.saved);
    }
    settings->reservedWord2 = 0;
    auto d = open();
    d->CheckBox_lunar->setChecked(true);
    d->SpeedButton1->click();
    EXPECT_EQ(settings->reservedWord2, 0) << "cancelled";
}

TEST_F(SettingsDialog, TheVoiceIsChosenInTheEngineProfileAndMissingOnesFallBack) {
    // The voice choice is stored in the speech engine's profile under XDG_CONFIG_HOME, not in the
    // Option. Removing the profile first means no voice has been chosen.
    const QString profile = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/voxlet.ini");
    QFile::remove(profile);
    const QString data = DataFolder();
    const auto shown = [](const TForm2& d) { return d.ComboBox_voice->currentData().toString(); };
    {
        auto d = open();
        QStringList labels;
        for (int i = 0; i < d->ComboBox_voice->count(); ++i)
            labels << d->ComboBox_voice->itemText(i);
        EXPECT_EQ(labels, QStringList({"男声", "女声", "合成"}));
        EXPECT_EQ(shown(*d), DefaultVoice()) << "nothing chosen yet";
        // Voices are picked by their data key. A cancel must leave the profile without any choice.
        d->ComboBox_voice->setCurrentIndex(d->ComboBox_voice->findData(QStringLiteral("female")));
        d->SpeedButton1->click();
        EXPECT_EQ(ChosenVoice(data), DefaultVoice()) << "a cancelled dialog chooses nothing";
    }
    {
        auto d = open();
        d->ComboBox_voice->setCurrentIndex(d->ComboBox_voice->findData(QStringLiteral("female")));
        d->SpeedButton2->click();
    }
    QFile file(profile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Saving writes the chosen voice's library path into the profile.
    EXPECT_TRUE(file.readAll().contains(
        QFile::encodeName(VoiceFolder(data, QStringLiteral("female")) + "/voxlet.lib")));
    EXPECT_EQ(shown(*open()), QStringLiteral("female")) << "the choice is kept";

    // A profile naming a voice that is not there shows, and speaks with, the default.
    ASSERT_TRUE(QFile::remove(profile));
    QFile gone(profile);
    ASSERT_TRUE(gone.open(QIODevice::WriteOnly));
    // This profile names files that do not exist, so the dialog must fall back to the default
    // voice.
    gone.write("[filename]\nsound1_dat=/gone/voxlet.lib\nsound1_ndx=/gone/voxlet.ndx\n"
               "sound2_dat=/gone/voxletabc.lib\n");
    gone.close();
    EXPECT_EQ(shown(*open()), DefaultVoice());
}

// BitBtn_listen speaks the current time in the voice shown in the list without saving that choice.
// The captured audio is compared with what the engine says for the same phrase under a separate
// profile set to the female voice.
TEST_F(SettingsDialog, ThePreviewSpeaksTheTimeWithTheListedVoiceAndChoosesNothing) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QFile::remove(config + QStringLiteral("/voxlet.ini"));
    ScratchDir capture;
    qputenv("TIKKO_AUDIO", "capture:" + capture.path().toLocal8Bit());
    OpenSpeechEngine(DataFolder());
    // What voxlet-say says with her voice, from a profile of its own.
    ScratchDir herConfig;
    QFile ini(herConfig.path() + QStringLiteral("/voxlet.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[filename]\nsound1_dat=%1/voxlet.lib\nsound1_ndx=%1/voxlet.ndx\n"
                             "sound2_dat=%1/voxletabc.lib\n")
                  .arg(VoiceFolder(DataFolder(), QStringLiteral("female")))
                  .toUtf8());
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), herConfig.path());
    // timePhrase takes the time as hhmmss. Reading it before and after the click tells whether the
    // minute changed during the preview.
    const auto phraseNow = [] {
        return timePhrase(QTime::currentTime().toString(QStringLiteral("hhmmss")));
    };

    auto d = open();
    d->ComboBox_voice->setCurrentIndex(d->ComboBox_voice->findData(QStringLiteral("female")));
    const QString before = phraseNow();
    d->BitBtn_listen->click();
    const QString after = phraseNow();
    const Recordings said = voxletSays(before, env);
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(
        waitFor([&] { return readCapture(capture.path().toStdString()).size() >= said.size(); }));
    Recordings heard;
    for (const CapturedSound& sound : readCapture(capture.path().toStdString()))
        heard.push_back(sound.samples());
    // When a minute boundary falls between the two readings, the window may have spoken either
    // phrase, so the exact comparison is made only when both readings agree.
    if (before == after) { // not across a minute
        EXPECT_EQ(heard, said);
    }
    EXPECT_EQ(ChosenVoice(DataFolder()), DefaultVoice()) << "a preview chooses nothing";
    d->SpeedButton1->click();
    qputenv("TIKKO_AUDIO", "none");
}

TEST_F(SettingsDialog, AddingAClockAndSaving) {
    auto d = open();
    ClockRecord* const berlin = settings->extraClocks[0].get();
    // Each pickCity arms its answer before the BitBtn4 click it serves, and each added row is
    // appended after the two existing ones.
    pickCity("日本", "Tokyo 东京");
    d->BitBtn4->click();
    pickCity("印度", "Kolkata 加尔各答");
    d->BitBtn4->click();
    EXPECT_EQ(rows(*d).mid(2),
              QStringList({"亚洲,日本,Tokyo 东京|09:00", "亚洲,印度,Kolkata 加尔各答|05:30"}));
    // Label_count counts the dialog's rows, while the Option's list changes only on saving.
    EXPECT_EQ(d->Label_count->text(), QStringLiteral("4"));
    EXPECT_EQ(settings->extraClocks.size(), 2u) << "added rows reach the list only on saving";

    cancelSelection();
    d->BitBtn4->click();
    EXPECT_EQ(d->ListView_ChiGu->rowCount(), 4) << "a cancelled choice adds nothing";

    // Row 1, St Johns, is deleted before saving, so the saved list is Berlin followed by the two
    // added cities in the order they were added.
    selectRow(*d, 1);
    d->BitBtn7->click();
    d->SpeedButton2->click();
    EXPECT_EQ(extraCities(), QStringList({"欧洲,德国,Berlin 柏林", "亚洲,日本,Tokyo 东京",
                                          "亚洲,印度,Kolkata 加尔各答"}));
    EXPECT_EQ(settings->extraClocks[0].get(), berlin) << "kept records stay the same objects";
    EXPECT_EQ(settings->extraClocks[1]->zoneHours, 9);
    EXPECT_EQ(settings->extraClocks[1]->zoneMinutes, 0);
    EXPECT_EQ(settings->extraClocks[2]->zoneMinutes, 30);
}

TEST_F(SettingsDialog, DoNotSaveAfterAddOrDeleteLeavesTheList) {
    // Both ways of leaving without saving, SpeedButton1 and the window's close, must leave the
    // record list, its objects and the autostart flag as they were.
    const std::function<void(TForm2&)> closings[] = {
        [](TForm2& d) { d.SpeedButton1->click(); }, [](TForm2& d) { d.close(); }, // the close box
    };
    for (const auto& closeIt : closings) {
        std::vector<ClockRecord*> before;
        for (const auto& clock : settings->extraClocks)
            before.push_back(clock.get());
        // A full copy of the Berlin record lets the byte comparison show the record was not
        // altered.
        const ClockRecord berlin = *before[0];

        auto d = open();
        pickCity("日本", "Tokyo 东京");
        d->BitBtn4->click();
        selectRow(*d, 0);
        d->BitBtn7->click();
        d->CheckBox_start_powon->setChecked(!d->CheckBox_start_powon->isChecked());
        const int autoStart = settings->autoStart;
        closeIt(*d);

        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(confirmed, 0);
        EXPECT_EQ(d->FrameClock_local, nullptr);
        ASSERT_EQ(settings->extraClocks.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(settings->extraClocks[i].get(), before[i]);
        EXPECT_TRUE(sameRecord(*settings->extraClocks[0], berlin));
        EXPECT_EQ(settings->autoStart, autoStart);
    }
}

TEST_F(SettingsDialog, AChangeIsMadeAtOnceAndStaysAfterDoNotSave) {
    ClockRecord* const stJohns = settings->extraClocks[1].get();
    auto d = open();
    selectRow(*d, 1);
    pickCity("中国", "Guangzhou 广州");
    // BitBtn6 changes the selected row by rewriting its record at once with the picked city and
    // offset, before any save.
    d->BitBtn6->click();
    EXPECT_EQ(fieldText(stJohns->city), QStringLiteral("亚洲,中国,Guangzhou 广州"));
    EXPECT_EQ(stJohns->zoneHours, 8);
    EXPECT_EQ(stJohns->zoneMinutes, 0);
    // A changed row writes its offset as an added one does.
    EXPECT_EQ(rows(*d)[1], QStringLiteral("亚洲,中国,Guangzhou 广州|08:00"));

    // A cancelled choice leaves the record alone.
    const ClockRecord changed = *stJohns;
    cancelSelection();
    d->BitBtn6->click();
    EXPECT_TRUE(sameRecord(*stJohns, changed));

    // SpeedButton1 does not undo the change, because it was written straight into the record the
    // Option holds.
    d->SpeedButton1->click();
    EXPECT_EQ(confirmed, 0);
    ASSERT_EQ(settings->extraClocks.size(), 2u);
    EXPECT_EQ(settings->extraClocks[1].get(), stJohns);
    EXPECT_EQ(stJohns->zoneHours, 8) << "the change stays after 取消保存";
}

TEST_F(SettingsDialog, DoubleClickChangesTheRowUnderTheMouse) {
    auto d = open();
    QWidget* viewport = d->ListView_ChiGu->viewport();
    pickCity("日本", "Tokyo 东京");
    // The centre of row 0's first cell is double-clicked. The change arrives through the event
    // queue, so the test waits for the zone to become 9.
    doubleClick(viewport,
                d->ListView_ChiGu->visualRect(d->ListView_ChiGu->model()->index(0, 0)).center());
    ASSERT_TRUE(waitFor([&] { return settings->extraClocks[0]->zoneHours == 9; }));
    EXPECT_EQ(rows(*d)[0], QStringLiteral("亚洲,日本,Tokyo 东京|09:00"));

    // Below the last row nothing is selected any more.
    doubleClick(viewport, QPoint(20, viewport->height() - 5));
    ASSERT_TRUE(waitFor([&] { return !messages.texts.isEmpty(); }));
    EXPECT_EQ(messages.texts, QStringList({"没有项目被选中"}));
}

TEST_F(SettingsDialog, ChangeOrDeleteWithoutASelectionSaySo) {
    auto d = open();
    d->ListView_ChiGu->clearSelection();
    d->BitBtn6->click();
    d->BitBtn7->click();
    EXPECT_EQ(messages.texts, QStringList({"没有项目被选中", "没有项目被选中"}));
    EXPECT_EQ(d->ListView_ChiGu->rowCount(), 2);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(SettingsDialog, TheCountFollowsDeletes) {
    auto d = open();
    selectRow(*d, 1);
    d->BitBtn7->click();
    EXPECT_EQ(d->Label_count->text(), QStringLiteral("1"));
    selectRow(*d, 0);
    d->BitBtn7->click();
    EXPECT_EQ(d->ListView_ChiGu->rowCount(), 0);
    EXPECT_EQ(d->Label_count->text(), QStringLiteral("0"));
    EXPECT_EQ(settings->extraClocks.size(), 2u) << "deleted rows leave the list only on saving";
    d->SpeedButton2->click();
    EXPECT_TRUE(settings->extraClocks.empty());
}

TEST_F(SettingsDialog, SetAgainChangesTheLocalZoneAtOnceEvenWithoutSaving) {
    // An extra clock of Guangzhou keeps its own zone's time whatever the local clock names.
    ScopedTimeZone shanghai("Asia/Shanghai");
    TFrameClock guangzhou;
    guangzhou.SetupClock(clockOf(8, 0, "亚洲,中国,Guangzhou 广州", 0));
    const QDateTime now(QDate(2026, 12, 11), QTime(4, 0), Qt::UTC);
    const QDateTime noon(QDate(2026, 12, 11), QTime(12, 0), Qt::UTC);
    ASSERT_EQ(guangzhou.ClockTime(now), noon);

    auto d = open();
    // After a cancelled choice, the local clock names Guangzhou.
    cancelSelection();
    d->BitBtn5->click();
    EXPECT_EQ(fieldText(settings->localClock.city), QStringLiteral("亚洲,中国,Guangzhou 广州"));

    // Only the country list is changed, and the continent stays as the dialog opened it.
    // RadioButton[8] selects face 8.
    whenShown<TFormSelectClock>([](TFormSelectClock& sel) {
        choose(sel.ComboBox2, QStringLiteral("日本"));
        sel.RadioButton[8]->click();
        sel.SpeedButton2->click();
    });
    d->BitBtn5->click();
    EXPECT_EQ(settings->localClock.zoneHours, 9);
    EXPECT_EQ(settings->localClock.face, 8);
    EXPECT_TRUE(sameRecord(d->FrameClock_local->FrameClockRecord(), settings->localClock));
    EXPECT_EQ(d->FrameClock_local->Label1->text(), QStringLiteral("Tokyo 东京"));
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("亚洲,日本,Tokyo 东京"));
    EXPECT_EQ(guangzhou.ClockTime(now), noon) << "city clocks keep their own zone";
    // Although the local clock now names Tokyo, its preview still shows the process's local time,
    // 12:00 in Shanghai for 04:00 UTC.
    EXPECT_EQ(d->FrameClock_local->ClockTime(now), noon) << "the local clock keeps local time";

    d->SpeedButton1->click();
    EXPECT_EQ(settings->localClock.zoneHours, 9) << "the new zone stays after 取消保存";
    EXPECT_EQ(guangzhou.ClockTime(now), noon);
}

// The main window's "设置" command with the real dialog.
TEST_F(SettingsDialog, TheMainWindowRebuildsItsClocksOnlyAfterSaving) {
    // The form takes ownership of the Option. The global is cleared first, and the form's settings
    // are reached through option() afterwards.
    setOption(nullptr);
    settings->startAnnounce = 0;
    settings->chimeMode = 2;
    auto form = std::make_unique<TForm1>(std::move(settings), nullptr);
    form->FormCreate();
    Option& opts = *option();
    ASSERT_EQ(form->width(), 480);
    ASSERT_TRUE(form->chimeTimer()->isActive());
    const std::vector<TFrameClock*> framesBefore = form->extraClockFrames();

    // Closed without saving: nothing is rebuilt, even though the change is in the settings.
    whenShown<TForm2>([](TForm2& d) {
        d.ListView_ChiGu->selectRow(0);
        d.BitBtn7->click();
        d.SpeedButton1->click();
    });
    form->action("Action_settings")->trigger();
    EXPECT_EQ(form->extraClockFrames(), framesBefore);
    EXPECT_EQ(opts.extraClocks.size(), 2u);

    whenShown<TForm2>([](TForm2& d) {
        d.ListView_ChiGu->selectRow(0);
        d.BitBtn7->click();
        d.ComboBox_bslist->setCurrentIndex(0);
        d.SpeedButton2->click();
    });
    // The face is set between arming and triggering, so the rebuild after this save must pick it
    // up.
    opts.localClock.face = 6; // as a confirmed "重新设置" would leave it
    form->action("Action_settings")->trigger();
    // With one extra clock left, the form narrows from 480 to 340 pixels, and the remaining frame
    // holds St Johns at -3.
    EXPECT_EQ(form->width(), 340);
    ASSERT_EQ(form->extraClockFrames().size(), 1u);
    EXPECT_EQ(form->extraClockFrames()[0]->objectName(), QStringLiteral("pClockFrame0"));
    EXPECT_EQ(form->extraClockFrames()[0]->FrameClockRecord().zoneHours, -3);
    EXPECT_EQ(form->localClockFrame()->FrameClockRecord().face, 6);
    EXPECT_FALSE(form->chimeTimer()->isActive()) << "chime mode 0 stops the chime timer";

    whenShown<TForm2>([](TForm2& d) {
        d.ComboBox_bslist->setCurrentIndex(1);
        d.SpeedButton2->click();
    });
    form->action("Action_settings")->trigger();
    EXPECT_TRUE(form->chimeTimer()->isActive()) << "from 0 to 1 the chime starts at once";
}

TEST_F(SettingsDialog, QuittingWhileTheDialogIsOpenLeavesTheEndedWindowAlone) {
    setOption(nullptr);
    settings->startAnnounce = 0;
    auto form = std::make_unique<TForm1>(std::move(settings), nullptr);
    form->FormCreate();
    // As "退出程序" from the tray menu would, while the dialog runs.
    whenShown<TForm2>([&form](TForm2&) { form->QuitProgram(); });
    form->action("Action_settings")->trigger();
    EXPECT_TRUE(form->finalCloseDone());
    EXPECT_FALSE(form->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive())
        << "the task timer of an ended program was started again";

    // The quit asked every event loop to end; a short main loop clears that for the next test.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
}
