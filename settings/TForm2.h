#pragma once
// The settings dialog: local clock, boss key, password, start-up, chime, start announcement
// and the list of extra clocks, all edited on the one settings object.

#include "app/Records.h"
#include "clock/TimeDatabase.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class TFrameClock;
class Option;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // Clears confirmed and sets it to 1 only when the settings were saved. Loads the controls
    // from the settings object while it is being created.
    TForm2(QWidget* owner, int& confirmed,
           const QString& databasePath = TimeDatabase::DefaultPath());
    ~TForm2() override;

    void done(int result) override;

    // The boss key names the list offers, in its order.
    static QStringList BossKeyNames();
    // The clock record a row of ListView_ChiGu stands for.
    ClockRecord* RowRecord(int row) const;

    QLabel* Label9 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    TFrameClock* FrameClock_local = nullptr; // lives from opening until the dialog closes
    QLabel* Label_comboxhookkey = nullptr;
    QComboBox* comboBox_hookkey = nullptr;
    QCheckBox* checkBox_hookAlt = nullptr;
    QLabel* Label_checkbox_hookalt = nullptr;
    QCheckBox* checkBox_hookCtrl = nullptr;
    QLabel* Label_checkbox_hookcontrol = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit_password1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit_password2 = nullptr;
    QLabel* Label7 = nullptr;
    QCheckBox* CheckBox_start_powon = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* CheckBox_hidestart = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* CheckBox_start_bs = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox_lunar = nullptr; // 显示农历 on every face's day line
    QLabel* Label_lunar = nullptr;
    QComboBox* ComboBox_bslist = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label11 = nullptr;
    QTableWidget* ListView_ChiGu = nullptr;
    QLabel* Label_count = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QToolButton* SpeedButton2 = nullptr; // save
    QToolButton* SpeedButton1 = nullptr; // close without saving

    // Quiet hours (TForm2Quiet.cpp)
    QCheckBox* CheckBox_quiet = nullptr;
    QLabel* Label_quiet = nullptr;
    QTimeEdit* TimeEdit_quietFrom = nullptr;
    QLabel* Label_quietTo = nullptr;
    QTimeEdit* TimeEdit_quietTo = nullptr;

    // The voice (TForm2Voice.cpp)
    QLabel* Label_voice = nullptr;
    QComboBox* ComboBox_voice = nullptr;
    QPushButton* BitBtn_listen = nullptr;

public slots:
    void BitBtn5Click();
    void BitBtn4Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void ListView_ChiGuDblClick();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void BitBtn_listenClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void FormCreate();
    void FormClose();
    void AddRow(ClockRecord* record);
    void UpdateCount();
    int SelectedRow() const;
    void ShowMessage(const QString& text);
    bool SavePassword();

    void createQuietHoursControls();
    void loadQuietHours(const Option& settings);
    void saveQuietHours(Option& settings) const;
    void createVoiceControls();
    void loadVoice();
    void saveVoice() const;

    int& confirmed_;
    QString databasePath_;
    TimeDatabase cities_;
    // Records of rows added here: the dialog owns them until they are saved into the list.
    std::vector<std::unique_ptr<ClockRecord>> added_;
};

// Opens the settings dialog modally; true when the user saved.
bool OpenSettingsDialog(QWidget* owner, const QString& databasePath = TimeDatabase::DefaultPath());
