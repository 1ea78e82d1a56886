/*
 * Picks a city and a face for one clock record, working on a copy. Construction builds three
 * cascading lists (region, country, city) and ten previews with radio buttons, then opens the time
 * database and fills the lists top to bottom; each list reads the current text of the lists above
 * it. Picking a city looks up its offset and writes the offset and the "region,country,city" text
 * into the working copy, and the previews are redrawn in that zone. Confirming takes the checked
 * face and sets the caller's flag to 1; SelectClock copies the working record back only then.
 */
#include "clock/TFormSelectClock.h"

#include "app/Option.h"
#include "app/WindowLook.h"
#include "clock/TFrameClock.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QToolButton>

namespace {

constexpr QSize kClientSize(994, 579);
constexpr int kFrameWidth = 140;
constexpr int kFrameHeight = 178;
constexpr int kFrameGap = 49; // five frames and six equal gaps fill the width
constexpr int kTopRowY = 62;
// A frame and its radio button end 200 pixels below the frame's top, so 222 leaves 22 pixels
// before the second row at y 284.
constexpr int kRowStep = 222;
// A clock record's city text holds 99 characters and its terminator.
constexpr std::size_t kCityTextLength = 99;

// The last entry equal to text, else the first.
void selectEntry(QComboBox* list, const QString& text) {
    // With no match the first entry is chosen; an empty list gets -1, so its currentText() is
    // empty and the lists below it query with an empty name.
    int index = list->count() > 0 ? 0 : -1;
    for (int i = list->count() - 1; i >= 0; --i) {
        if (list->itemText(i) == text) {
            index = i;
            break;
        }
    }
    list->setCurrentIndex(index);
}

// Returns the same pointer, so creating and naming a widget fit in one expression.
template <typename T>
T* named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

void ShowTimeDataMessage(QWidget* parent, const QString& text) {
    // The fixed title is used when option() returns null.
    const QString title = option() ? option()->programTitle : QStringLiteral("Tikko定时提醒");
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

TFormSelectClock::TFormSelectClock(QWidget* owner, const ClockRecord& clock, int& confirmed,
                                   const QString& databasePath)
    : QDialog(owner), working_(clock), confirmed_(confirmed) {
    // Cleared first, so a failed open or a cancel leaves the caller reading 0.
    confirmed_ = 0;
    setObjectName(QStringLiteral("FormSelectClock"));
    setWindowTitle(QStringLiteral("时钟设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    applyDialogStyle(*this, kClientSize);
    // Centres the dialog on the owner's frame; without an owner the position is left to the
    // platform.
    if (owner) {
        QRect r(QPoint(), size());
        r.moveCenter(owner->frameGeometry().center());
        move(r.topLeft());
    }
    // The controls must exist first, because FormCreate fills the lists and sets up the previews.
    createControls();
    FormCreate(databasePath);
}

TFormSelectClock::~TFormSelectClock() = default;

void TFormSelectClock::createControls() {
    struct ListColumn {
        const char* label;
        int x;
        int width;
    };
    // Each label sits at x and its list 40 pixels to its right, e.g. the country list at 360 with
    // width 240.
    const ListColumn columns[] = {{"地区", 40, 200}, {"国家", 320, 240}, {"城市", 640, 300}};
    QLabel** labels[] = {&Label1, &Label2, &Label3};
    QComboBox** lists[] = {&ComboBox1, &ComboBox2, &ComboBox3};
    for (int i = 0; i < 3; ++i) {
        auto* label = named(new QLabel(QString::fromUtf8(columns[i].label), this),
                            QStringLiteral("Label%1").arg(i + 1));
        label->setGeometry(columns[i].x, 22, 36, 20);
        auto* list = named(new QComboBox(this), QStringLiteral("ComboBox%1").arg(i + 1));
        list->setGeometry(columns[i].x + 40, 20, columns[i].width, 24);
        list->setMaxVisibleItems(20);
        *labels[i] = label;
        *lists[i] = list;
    }
    // A list "closes up" whenever the user picks an entry, by mouse, keyboard or wheel.
    connect(ComboBox1, &QComboBox::activated, this, &TFormSelectClock::ComboBox1CloseUp);
    connect(ComboBox2, &QComboBox::activated, this, &TFormSelectClock::ComboBox2CloseUp);
    connect(ComboBox3, &QComboBox::activated, this, &TFormSelectClock::ComboBox3CloseUp);

    for (int n = 0; n < kPreviewCount; ++n) {
        // Five per row: preview 7 (index) is column 2, row 1, so x = 49 + 2 × 189 = 427 and y =
        // 284; its radio button is centred below it at 489, 466.
        const int x = kFrameGap + (n % 5) * (kFrameWidth + kFrameGap);
        const int y = kTopRowY + (n / 5) * kRowStep;
        auto* frame = named(new TFrameClock(this), QStringLiteral("FrameClock%1").arg(n + 1));
        frame->move(x, y);
        FrameClock[n] = frame;
        auto* radio = named(new QRadioButton(this), QStringLiteral("RadioButton%1").arg(n + 1));
        radio->setGeometry(x + kFrameWidth / 2 - 8, y + kFrameHeight + 4, 18, 18);
        radio->setAccessibleName(QStringLiteral("表盘%1").arg(n + 1)); // its face is its caption
        RadioButton[n] = radio;
    }

    auto makeButton = [this](const char* name, const char* text, int x) {
        auto* button = named(new QToolButton(this), QString::fromLatin1(name));
        button->setText(QString::fromUtf8(text));
        button->setAutoRaise(true);
        button->setGeometry(x, 522, 140, 36);
        return button;
    };
    SpeedButton2 = makeButton("SpeedButton2", "确定选择", 330);
    SpeedButton1 = makeButton("SpeedButton1", "取消选择", 524);
    giveCommandPicture(SpeedButton2);
    giveCommandPicture(SpeedButton1);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormSelectClock::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormSelectClock::SpeedButton1Click);
}

void TFormSelectClock::FormCreate(const QString& databasePath) {
    // Runs before the lists are filled, so the remembered region, country and city are parsed and
    // can be selected in them.
    ApplyRecord(working_);
    if (!db_.Open(databasePath)) {
        // Every query would fail as well; one message says it all.
        openFailed_ = true;
        ShowTimeDataMessage(this, db_.ErrorText());
        return;
    }
    FillRegions();
    FillCountries();
    FillCities();
    // A face outside 0..9 leaves every radio button unchecked.
    for (int n = 0; n < kPreviewCount; ++n)
        RadioButton[n]->setChecked(working_.face == n);
    // Registers each preview with the shared tick so they keep running while shown.
    for (TFrameClock* frame : FrameClock)
        frame->StartClock();
}

int TFormSelectClock::exec() {
    if (openFailed_)
        return QDialog::Rejected;
    return QDialog::exec();
}

// Only a city text of exactly three comma-separated parts replaces the remembered names; otherwise
// the earlier ones stay. "Asia,China,Hong Kong" gives region "Asia", country "China", city "Hong
// Kong".
void TFormSelectClock::ApplyRecord(const ClockRecord& record) {
    working_ = record;
    QString text = fieldText(working_.city);
    text.replace(QLatin1Char(' '), QLatin1Char('|'));
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() == 3) {
        auto restore = [](QString part) {
            return part.replace(QLatin1Char('|'), QLatin1Char(' '));
        };
        region_ = restore(parts[0]);
        country_ = restore(parts[1]);
        city_ = restore(parts[2]);
    }
    // Each preview draws its own face with the hands that face needs, in the city's zone.
    const ZoneClock zone = ClockZone(working_, db_);
    for (int n = 0; n < kPreviewCount; ++n) {
        // Each preview gets the same record and zone, differing only in its face.
        ClockRecord preview = working_;
        preview.face = n;
        FrameClock[n]->SetupClock(preview, zone);
    }
}

void TFormSelectClock::FillRegions() {
    const TimeDatabase::Texts regions = db_.Regions();
    // Whatever was read is listed even on failure; the remembered region is then not selected.
    ComboBox1->addItems(regions.values);
    if (!regions.ok) {
        ShowTimeDataMessage(this, kTimeDataError);
        return;
    }
    selectEntry(ComboBox1, region_);
}

void TFormSelectClock::FillCountries() {
    // The city list is cleared too, because its cities belong to the country list's old contents.
    ComboBox2->clear();
    ComboBox3->clear();
    const TimeDatabase::Texts countries = db_.Countries(ComboBox1->currentText());
    ComboBox2->addItems(countries.values);
    if (!countries.ok) {
        ShowTimeDataMessage(this, kTimeDataError);
        return;
    }
    selectEntry(ComboBox2, country_);
}

void TFormSelectClock::FillCities() {
    ComboBox3->clear();
    const TimeDatabase::Texts cities =
        db_.Cities(ComboBox1->currentText(), ComboBox2->currentText());
    ComboBox3->addItems(cities.values);
    if (!cities.ok) {
        ShowTimeDataMessage(this, kTimeDataError);
        return;
    }
    selectEntry(ComboBox3, city_);
    // Brings the working record in line with the city now selected.
    LookUpOffset();
}

void TFormSelectClock::LookUpOffset() {
    const QString region = ComboBox1->currentText();
    const QString country = ComboBox2->currentText();
    const QString city = ComboBox3->currentText();
    const TimeDatabase::Lookup lookup = db_.CityOffset(region, country, city);
    if (!lookup.ok) {
        // Nothing of a half-read row is taken: hours without their minutes are a wrong offset.
        ShowTimeDataMessage(this, kTimeDataError);
        return;
    }
    // A city not in the database leaves the working record as it was.
    if (!lookup.found)
        return;
    ClockRecord record = working_;
    record.zoneHours = lookup.offset.hours;
    record.zoneMinutes = lookup.offset.minutes;
    // The text is cut to the record's 99 characters; ApplyRecord then re-parses it, so the
    // remembered names become the chosen ones.
    setFieldText(record.city, region + QLatin1Char(',') + country + QLatin1Char(',') + city,
                 kCityTextLength);
    ApplyRecord(record);
}

void TFormSelectClock::ComboBox1CloseUp() {
    // A new region invalidates both lower lists; FillCities ends with the offset lookup.
    FillCountries();
    FillCities();
}

void TFormSelectClock::ComboBox2CloseUp() {
    FillCities();
}

void TFormSelectClock::ComboBox3CloseUp() {
    LookUpOffset();
}

void TFormSelectClock::SpeedButton2Click() {
    // Looks up again so the saved offset matches the city the lists show. The first checked radio
    // button sets the face; with none checked the face is kept.
    LookUpOffset();
    for (int n = 0; n < kPreviewCount; ++n) {
        if (RadioButton[n]->isChecked()) {
            working_.face = n;
            break;
        }
    }
    // Set before accept(), since the caller reads this flag, not the dialog's result.
    confirmed_ = 1;
    accept();
}

void TFormSelectClock::SpeedButton1Click() {
    // The flag stays 0, so SelectClock leaves the record untouched.
    reject();
}

bool SelectClock(QWidget* owner, ClockRecord& clock, const QString& databasePath) {
    int confirmed = 0;
    TFormSelectClock dialog(owner, clock, confirmed, databasePath);
    // A failed open returns at once and the flag stays 0, so the result is false.
    dialog.exec();
    if (confirmed != 1)
        return false;
    clock = dialog.WorkingRecord();
    return true;
}
