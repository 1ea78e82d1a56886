#pragma once
// The task list dialog: one row per task; tasks are added and changed through the task
// editor. The set of tasks and their order change only with "确定保存", while a change made
// through the editor takes effect at once.

#include "app/Records.h"
#include "tasks/ReminderParser.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QuickAddReader;
class QTableWidget;
class QToolButton;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    using TaskList = std::vector<std::unique_ptr<_RecordStruct>>;
    // Where the list and its editor read the time.
    using Clock = std::function<QDateTime()>;

    // Shows the tasks of the list; clears confirmed, which "确定保存" sets to 1.
    TForm4(QWidget* owner, TaskList& tasks, int& confirmed,
           Clock clock = &QDateTime::currentDateTime);
    ~TForm4() override;

    // Appends a row showing the task and refreshes the count.
    void AddTaskRow(_RecordStruct* task);
    // Rewrites the cells of the selected row from the task.
    void UpdateTaskRow(const _RecordStruct& task);
    // The task a row shows.
    _RecordStruct* RowTask(int row) const;

    QLabel* Label12 = nullptr;
    QLabel* Label_count1 = nullptr;
    QPushButton* BitBtn3 = nullptr; // add
    QPushButton* BitBtn9 = nullptr; // change
    QPushButton* BitBtn8 = nullptr; // delete
    QTableWidget* ListView1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // cancel
    QToolButton* SpeedButton2 = nullptr; // confirm
    // Quick add: a reminder said in one sentence becomes new rows.
    QLineEdit* Edit_quickAdd = nullptr;
    QLabel* Label_preview = nullptr;
    QLabel* Label_reading = nullptr;

public slots:
    void BitBtn3Click();
    void BitBtn9Click();
    void ListView1DblClick();
    void BitBtn8Click();
    void SpeedButton2Click();
    void SpeedButton1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        _RecordStruct* task;
        std::unique_ptr<_RecordStruct> added; // owned until confirmed; null for listed tasks
    };

    void createControls();
    void createQuickAdd();
    void QuickAddConfirmed(const ParsedReminder& reminder, const QDateTime& now);
    void fitColumns();
    void FormCreate();
    void writeRow(int row, const _RecordStruct& task, bool rewritten);
    int selectedRow() const;
    // Opens the editor on the task; true, with the task updated, when it was confirmed.
    bool editTask(_RecordStruct& task, int mode);

    TaskList& tasks_;
    int& confirmed_;
    Clock clock_;
    std::vector<Row> rows_;
    // The tasks listed when the dialog opened; others were added meanwhile from outside.
    std::vector<const _RecordStruct*> opened_;
    QuickAddReader* quickAdd_ = nullptr;
};

// Opens the task list on the tasks of the settings object, modally. True when confirmed.
bool OpenTaskList(QWidget* owner);
