#pragma once
// The missed reminders window "错过的提醒": clock-time tasks whose whole window passed while the
// program was not running or the computer slept, run now for the chosen rows or ignored.

#include "app/Records.h"
#include "tasks/Scheduler.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

class TFormMissed : public QDialog {
    Q_OBJECT
public:
    using RunTask = std::function<void(const _RecordStruct&)>;
    inline static constexpr int kColumnCount = 4;

    // Keeps copies of the missed tasks; run is called for each chosen row on "现在执行".
    TFormMissed(QWidget* owner, const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                const std::vector<MissedTask>& missed, RunTask run);

    // Whether a row can be run late: every kind but a shutdown.
    static bool CanRunLate(const _RecordStruct& task);

    QLabel* Label1 = nullptr;
    QTableWidget* ListView_missed = nullptr;
    QPushButton* Button_runNow = nullptr;
    QPushButton* Button_ignore = nullptr;

public slots:
    void Button_runNowClick();

private:
    std::vector<_RecordStruct> tasks_;
    RunTask run_;
};

// Gathers the tasks missed between since and now and, when there are any, shows the window
// (not modal; it deletes itself when closed) and moves the missed lunar yearly tasks on to
// their next day. Returns the window, or null for none.
TFormMissed* ShowMissedTasks(QWidget* owner,
                             const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                             const QDateTime& since, const QDateTime& now,
                             TFormMissed::RunTask run);
