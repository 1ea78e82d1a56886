#pragma once
// The dialog that chooses a city and a face for one clock record: three cascading lists
// (region, country, city) from time.mdb and ten live previews, one per face.

#include "app/Records.h"
#include "clock/TimeDatabase.h"

#include <QDialog>
#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TFrameClock;

class TFormSelectClock : public QDialog {
    Q_OBJECT
public:
    inline static constexpr int kPreviewCount = 10;

    // Works on a copy of clock; clears confirmed and sets it to 1 only when the user confirms.
    // Reads the database while it is being created.
    TFormSelectClock(QWidget* owner, const ClockRecord& clock, int& confirmed,
                     const QString& databasePath = TimeDatabase::DefaultPath());
    ~TFormSelectClock() override;

    // Returns Rejected at once when the database could not be opened (the error was shown).
    int exec() override;

    // The record the caller copies when confirmed is 1.
    const ClockRecord& WorkingRecord() const { return working_; }
    bool OpenFailed() const { return openFailed_; }
    QString RememberedRegion() const { return region_; }
    QString RememberedCountry() const { return country_; }
    QString RememberedCity() const { return city_; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    std::array<TFrameClock*, kPreviewCount> FrameClock{}; // FrameClock1 .. FrameClock10
    std::array<QRadioButton*, kPreviewCount> RadioButton{};
    QToolButton* SpeedButton2 = nullptr; // confirm
    QToolButton* SpeedButton1 = nullptr; // cancel

public slots:
    void ComboBox1CloseUp();
    void ComboBox2CloseUp();
    void ComboBox3CloseUp();
    void SpeedButton2Click();
    void SpeedButton1Click();

private:
    void createControls();
    void FormCreate(const QString& databasePath);
    void ApplyRecord(const ClockRecord& record);
    void FillRegions();
    void FillCountries();
    void FillCities();
    void LookUpOffset();

    TimeDatabase db_;
    ClockRecord working_;
    QString region_;
    QString country_;
    QString city_;
    int& confirmed_;
    bool openFailed_ = false;
};

// Opens the dialog modally for one clock record; when the user confirms, the record becomes
// the chosen one (offset, city text and face) and the result is true.
bool SelectClock(QWidget* owner, ClockRecord& clock,
                 const QString& databasePath = TimeDatabase::DefaultPath());

// The one-button message both city windows show: the data layer's error text or
// kTimeDataError.
void ShowTimeDataMessage(QWidget* parent, const QString& text);
