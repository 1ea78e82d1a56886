/*
 * Lists every city of one region of the time database with its offset from Greenwich, its
 * difference from local time and its current time, in a table sortable by header clicks.
 * Construction opens the database, fills the region list and builds the rows for the current
 * moment. Refresh reads the region's cities into rows_ and showRows copies rows_ into the table;
 * the table's own sorting is off. A header click flips that column's direction bit in tags_ and
 * merge-sorts rows_ with CompareColumnTexts, by text or by the time value parsed from the text
 * according to the column's kind bit.
 */
#include "clock/TFormworldTimeList.h"

#include "app/DateText.h"
#include "app/WindowLook.h"
#include "clock/TFormSelectClock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

constexpr QSize kClientSize(798, 424);
// Index 4, the fifth region, is preselected only when the list holds more than four entries.
constexpr int kPreselectedRegion = 4;
const QString kDateTimeFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

struct ColumnSpec {
    const char* caption;
    int width;
};
// The widths add up to 700; the last column also stretches to fill the window.
constexpr ColumnSpec kColumns[] = {
    {"国家", 150}, {"城市", 200}, {"与格林威治差", 100}, {"与本地时差", 100}, {"当前时间", 150}};

int compareText(const QString& a, const QString& b) {
    auto fold = [](QChar c) {
        const char16_t u = c.unicode();
        // Folds only ASCII lower case: 'a' (0x61) − 32 gives 'A' (0x41); every other character
        // compares by its UTF-16 unit.
        return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = fold(a.at(i));
        const char16_t y = fold(b.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // On equal leading characters the shorter text comes first: "Rome" before "Romeo".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Days, as date-time values count: an offset "[-]HH:MM" or a moment "yyyy/MM/dd HH:mm:ss".
std::optional<double> dateTimeValue(const QString& text) {
    // Sign, two or more hour digits, minutes 00–59. "-05:30" gives 5 × 60 + 30 = 330 minutes,
    // negated, / 1440 ≈ −0.229 days.
    static const QRegularExpression offset(QStringLiteral("^(-?)(\\d{2,}):([0-5]\\d)$"));
    if (const QRegularExpressionMatch m = offset.match(text); m.hasMatch()) {
        const double minutes = m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
        return (m.captured(1).isEmpty() ? minutes : -minutes) / 1440.0;
    }
    // A text that is neither form, such as an empty cell, yields no value.
    const QDateTime moment = QDateTime::fromString(text, kDateTimeFormat);
    if (moment.isValid())
        return toDateTimeValue(moment);
    return std::nullopt;
}

// Merge sort that stays in bounds and keeps equal rows in place whatever the compare says,
// since rows that do not convert compare equal to all others.
template <typename T, typename Compare>
void mergeSort(std::vector<T>& items, Compare compare) {
    std::vector<T> buffer(items.size());
    // Bottom-up: runs of width 1, 2, 4 … are merged in pairs. With 5 rows, width 1 merges 0–1 and
    // 2–3 and copies 4; width 2 merges 0–3; width 4 merges 0–3 with 4. With 0 or 1 rows nothing
    // runs.
    for (std::size_t width = 1; width < items.size(); width *= 2) {
        for (std::size_t left = 0; left < items.size(); left += 2 * width) {
            const std::size_t mid = std::min(left + width, items.size());
            const std::size_t right = std::min(left + 2 * width, items.size());
            std::size_t i = left, j = mid, k = left;
            while (i < mid && j < right)
                buffer[k++] = compare(items[j], items[i]) < 0 ? items[j++] : items[i++];
            while (i < mid)
                buffer[k++] = items[i++];
            while (j < right)
                buffer[k++] = items[j++];
        }
        // Every index from 0 to size was written in this pass, so the buffer holds every row and
        // can take the vector's place.
        items.swap(buffer);
    }
}

} // namespace

int CompareColumnTexts(const QString& a, const QString& b, int tag) {
    // The direction bit plays no part here; the caller swaps the arguments for it.
    if (!(tag & kDateTimeKind))
        return compareText(a, b);
    const std::optional<double> x = dateTimeValue(a);
    const std::optional<double> y = dateTimeValue(b);
    // An unparsable text on either side compares equal, so the stable sort leaves such rows in
    // place.
    if (!x || !y || *x == *y)
        return 0;
    return *x > *y ? 1 : -1;
}

TFormworldTimeList::TFormworldTimeList(QWidget* owner, const QString& databasePath)
    : QDialog(owner) {
    setObjectName(QStringLiteral("FormworldTimeList"));
    setWindowTitle(QStringLiteral("世界主要城市时间对照"));
    applyWindowLook(*this);
    resize(kClientSize);
    centreOnScreen(*this);
    createControls();
    FormCreate(databasePath);
}

TFormworldTimeList::~TFormworldTimeList() = default;

void TFormworldTimeList::createControls() {
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label2 = label("Label2", "本地时间：");
    Label_locatime = label("Label_locatime", "");
    Label_locatime->setMinimumWidth(130);
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("刷新"));
    Label11 = label("Label11", "主要城市");
    Label_count = label("Label_count", "");
    Label1 = label("Label1", "选择地区");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(120);

    ListView_ChiGu = new QTableWidget(0, kColumnCount, this);
    ListView_ChiGu->setObjectName(QStringLiteral("ListView_ChiGu"));
    ListView_ChiGu->setShowGrid(true);
    ListView_ChiGu->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_ChiGu->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView_ChiGu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_ChiGu->verticalHeader()->hide();
    ListView_ChiGu->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Sorting is done on rows_ with the compare below; the header still reports clicks through
    // sectionClicked.
    ListView_ChiGu->setSortingEnabled(false);
    ListView_ChiGu->horizontalHeader()->setSectionsClickable(true);
    ListView_ChiGu->horizontalHeader()->setHighlightSections(false);
    // The last column takes what the window has to spare, so no blank strip follows it.
    ListView_ChiGu->horizontalHeader()->setStretchLastSection(true);
    // Inactive highlight colours copy the active ones, so the selected row stays marked when the
    // window loses focus.
    QPalette pal = ListView_ChiGu->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    ListView_ChiGu->setPalette(pal);
    QStringList captions;
    for (int c = 0; c < kColumnCount; ++c)
        captions << QString::fromUtf8(kColumns[c].caption);
    ListView_ChiGu->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < kColumnCount; ++c)
        ListView_ChiGu->setColumnWidth(c, kColumns[c].width);

    auto* top = new QHBoxLayout;
    top->addWidget(Label2);
    top->addWidget(Label_locatime);
    top->addWidget(SpeedButton3);
    top->addSpacing(24);
    top->addWidget(Label11);
    top->addWidget(Label_count);
    top->addStretch(1);
    top->addWidget(Label1);
    top->addWidget(ComboBox1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(ListView_ChiGu, 1);

    connect(ComboBox1, &QComboBox::activated, this, &TFormworldTimeList::ComboBox1CloseUp);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormworldTimeList::SpeedButton3Click);
    connect(ListView_ChiGu->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFormworldTimeList::ListView_ChiGuColumnClick);
}

void TFormworldTimeList::FormCreate(const QString& databasePath) {
    // Set before opening, so the local time shows even when the database fails.
    Label_locatime->setText(QDateTime::currentDateTime().toString(kDateTimeFormat));
    if (!db_.Open(databasePath)) {
        // Every query would fail as well; one message says it all.
        openFailed_ = true;
        ShowTimeDataMessage(this, db_.ErrorText());
        return;
    }
    const TimeDatabase::Texts regions = db_.Regions();
    ComboBox1->addItems(regions.values);
    // A failed region read is reported, but the window still opens with whatever was read.
    if (!regions.ok)
        ShowTimeDataMessage(this, kTimeDataError);
    // With −1 no region is current and Refresh lists no cities.
    ComboBox1->setCurrentIndex(ComboBox1->count() > kPreselectedRegion ? kPreselectedRegion : -1);
    Refresh(QDateTime::currentDateTime());
}

int TFormworldTimeList::exec() {
    if (openFailed_)
        return QDialog::Rejected;
    return QDialog::exec();
}

void TFormworldTimeList::ComboBox1CloseUp() {
    Refresh(QDateTime::currentDateTime());
}

void TFormworldTimeList::SpeedButton3Click() {
    Refresh(QDateTime::currentDateTime());
}

void TFormworldTimeList::Refresh(const QDateTime& now) {
    Label_locatime->setText(ZoneClock::Local().WallTime(now).toString(kDateTimeFormat));
    // Rows are rebuilt from scratch, so they appear in database order until the next header click;
    // column tags keep their direction.
    rows_.clear();
    TimeDatabase::RegionRows read;
    // No region chosen: nothing to list.
    if (ComboBox1->currentIndex() >= 0)
        read = db_.CitiesOfRegion(ComboBox1->currentText());
    // Offsets and times in force at this moment, daylight saving included.
    const int localMinutes = ZoneClock::Local().OffsetMinutes(now);
    for (const CityRow& city : read.rows) {
        // The zone is given by name together with the table's offset in minutes, e.g. 5 h 30 m →
        // 330.
        const ZoneClock zone =
            ZoneClock::Named(city.zone, city.offset.hours * 60 + city.offset.minutes);
        const int minutes = zone.OffsetMinutes(now);
        rows_.push_back({city.country, city.city, OffsetText(minutes),
                         OffsetText(minutes - localMinutes),
                         zone.WallTime(now).toString(kDateTimeFormat)});
    }
    showRows();
    Label_count->setText(QString::asprintf("%i", static_cast<int>(rows_.size())));
    // The message comes after the table is filled, so any rows read are shown behind it.
    if (!read.ok)
        ShowTimeDataMessage(this, kTimeDataError);
}

void TFormworldTimeList::showRows() {
    // The table owns the items set into it; clearContents deletes the old ones before new ones are
    // made.
    ListView_ChiGu->clearContents();
    ListView_ChiGu->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
        for (int c = 0; c < kColumnCount; ++c)
            ListView_ChiGu->setItem(r, c, new QTableWidgetItem(rows_[std::size_t(r)].at(c)));
}

void TFormworldTimeList::ListView_ChiGuColumnClick(int column) {
    // Header indexes outside the five columns are ignored.
    if (column < 0 || column >= kColumnCount)
        return;
    // Set before sorting, because the compare reads the column from it.
    sortColumn_ = column;
    int& tag = tags_[std::size_t(column)];
    // Keeps the high kind bits and flips bit 0: the initial 0x21 becomes 0x20, so the first click
    // on any column sorts descending and the next ascending.
    tag = (tag & 0xF0) | ((tag & kAscendingBit) ^ kAscendingBit);
    mergeSort(rows_, [this](const Row& a, const Row& b) { return ListView_ChiGuCompare(a, b); });
    showRows();
}

int TFormworldTimeList::ListView_ChiGuCompare(const Row& a, const Row& b) const {
    const int tag = tags_[std::size_t(sortColumn_)];
    const QString& x = a.at(sortColumn_);
    const QString& y = b.at(sortColumn_);
    // Descending order swaps the operands rather than negating the result.
    return (tag & kAscendingBit) ? CompareColumnTexts(x, y, tag) : CompareColumnTexts(y, x, tag);
}

void OpenWorldTimeList(QWidget* owner) {
    TFormworldTimeList list(owner);
    // The window is modal; its result is not used and it is destroyed on return.
    list.exec();
}
