#pragma once
// The world time list: every city of one region of time.mdb with its offset from Greenwich,
// its difference from the local clock and its current date and time, sortable by column.

#include "clock/TimeDatabase.h"
#include "clock/ZoneClock.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;
class QToolButton;

// A column's sort state: bit 0 the direction (1 ascending), kDateTimeKind its kind.
inline constexpr int kAscendingBit = 0x01;
inline constexpr int kDateTimeKind = 0x20;

// The compare rule of one column's kind (tag without the direction): negative, zero or
// positive. Text: UTF-16 units, ASCII letters without case, a prefix first. Date-time: the
// offsets and times this window writes, in time order; a text that is neither compares
// equal to everything.
int CompareColumnTexts(const QString& a, const QString& b, int tag);

class TFormworldTimeList : public QDialog {
    Q_OBJECT
public:
    inline static constexpr int kColumnCount = 5;

    explicit TFormworldTimeList(QWidget* owner,
                                const QString& databasePath = TimeDatabase::DefaultPath());
    ~TFormworldTimeList() override;

    // Returns Rejected at once when the database could not be opened (the error was shown).
    int exec() override;

    bool OpenFailed() const { return openFailed_; }
    int ColumnTag(int column) const { return tags_.at(static_cast<std::size_t>(column)); }
    int SortColumn() const { return sortColumn_; }

    QLabel* Label2 = nullptr;
    QLabel* Label_locatime = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label_count = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QTableWidget* ListView_ChiGu = nullptr;

public slots:
    void ComboBox1CloseUp();
    void SpeedButton3Click();
    void ListView_ChiGuColumnClick(int column);

public:
    // A row's five texts: country (the caption), city, offset, difference, current time.
    using Row = QStringList;
    int ListView_ChiGuCompare(const Row& a, const Row& b) const;
    // Builds the rows of a region as at the moment now (the window uses the current time).
    void Refresh(const QDateTime& now);

private:
    void createControls();
    void FormCreate(const QString& databasePath);
    void showRows();

    TimeDatabase db_;
    std::vector<Row> rows_;
    std::array<int, kColumnCount> tags_{1, 1, kDateTimeKind | 1, kDateTimeKind | 1,
                                        kDateTimeKind | 1};
    int sortColumn_ = 0;
    bool openFailed_ = false;
};

// The main window's "世界主要城市时间": shows the list modally.
void OpenWorldTimeList(QWidget* owner);
