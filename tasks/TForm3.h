#pragma once
// The task editor: what a task does (type and content) and when (a clock time or an amount of
// running time). It works on a copy of the task; the caller takes the copy when confirmed.

#include "app/Records.h"
#include "tasks/LunarRepeat.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;
class TCSpinEdit;

// Shows an open-file dialog and returns the chosen file, or an empty text when cancelled.
using FileChooser = std::function<QString(QWidget* parent, const QString& caption,
                                          const QString& folder, const QString& filter)>;
// The editor's open-file dialogs go through here, so tests can answer them without a dialog.
FileChooser& taskFileChooser();

class TForm3 : public QDialog {
    Q_OBJECT
public:
    enum Mode { NewTask = 0, ChangeTask = 1 };
    // Where the editor reads the time: today's date, the next lunar day, the confirmed task.
    using Clock = std::function<QDateTime()>;
    // ComboBox2's entry after 每天, 每周 and 指定: a date task repeating every lunar year.
    inline static constexpr int kLunarYearly = 3;

    // Clears confirmed; "确定保存" sets it to 1.
    TForm3(QWidget* owner, const _RecordStruct& task, int mode, int& confirmed,
           Clock clock = &QDateTime::currentDateTime);
    ~TForm3() override;

    // The record the caller copies when confirmed is 1.
    const _RecordStruct& TaskCopy() const { return task_; }
    int EditorMode() const { return mode_; }

    void FillSoundList();
    void ShowKindControls();
    void ShowPeriodControls();
    void UpdateTimingGroups();

    QLabel* Label7 = nullptr;
    QComboBox* ComboBox1 = nullptr; // task type
    QLabel* Label_waring = nullptr;
    QComboBox* ComboBox_warningsoundliast = nullptr;
    QPushButton* BitBtn__capImagePlaySound_Brow_move = nullptr; // browse for a sound
    QPushButton* BitBtn_warning_play = nullptr;                 // try the sound or the text
    QLineEdit* Edit_warning = nullptr;
    QCheckBox* CheckBox_soundword = nullptr;
    QLabel* Label_soundword = nullptr;
    QLineEdit* Edit_exce = nullptr;
    QPushButton* BitBtn_selectExce = nullptr; // browse for a program
    QPushButton* BitBtn_exce = nullptr;       // try the program
    QLabel* Label19_capImageShellExecute_move = nullptr;
    QComboBox* RunMode_capImageShellExecute_move = nullptr;
    QLabel* Label_param_ShellExecute = nullptr;
    QLineEdit* param_ShellExecute = nullptr;

    QRadioButton* RadioButton1 = nullptr; // clock time
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label10 = nullptr;
    QComboBox* ComboBox2 = nullptr; // repeat kind of a clock-time task
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox3 = nullptr; // weekday
    QDateEdit* DateTimePicker3 = nullptr;
    // "每年农历": the lunar month and day, in the place of the date
    QComboBox* ComboBox_lunarMonth = nullptr;
    QComboBox* ComboBox_lunarDay = nullptr;
    QLabel* Label5 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr; // the set time
    QLabel* Label8 = nullptr;
    TCSpinEdit* CSpinEdit2 = nullptr; // grace minutes
    QLabel* Label6 = nullptr;
    QLabel* Label_help1 = nullptr;

    QRadioButton* RadioButton2 = nullptr; // running time
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label9 = nullptr;
    QComboBox* ComboBox4 = nullptr; // repeat kind of a running-time task
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox5 = nullptr; // weekday
    QDateEdit* DateTimePicker4 = nullptr;
    QLabel* Label2 = nullptr;
    TCSpinEdit* CSpinEdit1 = nullptr; // run minutes
    QLabel* Label3 = nullptr;
    QLabel* Label_ts = nullptr;
    QLabel* Label_help2 = nullptr;

    QToolButton* SpeedButton1 = nullptr; // cancel
    QToolButton* SpeedButton2 = nullptr; // confirm

public slots:
    void ComboBox1CloseUp();
    void ComboBox2CloseUp();
    void ComboBox4CloseUp();
    void RadioButton1Click();
    void CSpinEdit1Change();
    void BitBtn_warning_playClick();
    void BitBtn__capImagePlaySound_Brow_moveClick();
    void BitBtn_selectExceClick();
    void BitBtn_exceClick();
    void SpeedButton2Click();
    void SpeedButton1Click();

private:
    void createUpperControls();
    void createClockTimeGroup();
    void createRunTimeGroup();
    void createButtons();
    void FormCreate();
    void loadTask();
    void setRunLimit(int repeatKind);
    void createLunarControls();
    // The months of the lunar years the next occurrence may fall in (their 闰 months too),
    // and the one the task holds.
    void fillLunarMonths(const std::optional<LunarRepeat>& held);
    std::optional<LunarRepeat> chosenLunar() const;
    void showClockHelp();
    // Chooses the list entry of that name; false when there is none.
    bool chooseSound(const QString& name);
    void showMessage(const QString& text);

    _RecordStruct task_;
    int& confirmed_;
    int mode_;
    Clock clock_;
};
