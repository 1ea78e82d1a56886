/*
 * Builds the missed reminders window from the task list and the list of missed entries, with one
 * table row per entry whose index falls inside the list, and keeps a copy of each shown task in
 * tasks_ at the same position as its row. Rows that can run late start checked, while shutdown
 * rows have no check box. On "现在执行" the checked rows are copied out, the window is accepted, and
 * run is called once for each in row order; "忽略" only rejects. ShowMissedTasks finds the entries,
 * builds the window before moving lunar yearly tasks on, and shows it without blocking.
 */
#include "tasks/TFormMissed.h"

#include "app/WindowLook.h"
#include "tasks/TaskEditing.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// One table column: its header text in UTF-8 and its starting width in pixels; the last column
// then stretches to the window's width.
struct Column {
    const char* caption;
    int width;
};
constexpr Column kColumns[] = {
    {"任务类型", 110}, {"定时", 260}, {"提醒内容", 180}, {"应执行时间", 140}};
// Due times show hours and minutes, with no seconds.
const QString kDueFormat = QStringLiteral("yyyy/MM/dd HH:mm");
} // namespace

TFormMissed::TFormMissed(QWidget* owner, const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                         const std::vector<MissedTask>& missed, RunTask run)
    : QDialog(owner), run_(std::move(run)) {
    setObjectName(QStringLiteral("FormMissed"));
    setWindowTitle(QStringLiteral("错过的提醒"));
    applyWindowLook(*this);

    Label1 = new QLabel(QStringLiteral("以下提醒在程序未运行或电脑休眠时错过了："), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    ListView_missed = new QTableWidget(0, kColumnCount, this);
    ListView_missed->setObjectName(QStringLiteral("ListView_missed"));
    ListView_missed->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_missed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView_missed->verticalHeader()->hide();
    QStringList captions;
    for (const Column& c : kColumns)
        captions << QString::fromUtf8(c.caption);
    ListView_missed->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < kColumnCount; ++c)
        ListView_missed->setColumnWidth(c, kColumns[c].width);
    ListView_missed->horizontalHeader()->setStretchLastSection(true);

    // Entries whose index is past the end of the list get no row, so rows and tasks_ stay in step:
    // row n always shows tasks_[n].
    for (const MissedTask& m : missed) {
        if (m.index >= tasks.size())
            continue;
        const _RecordStruct& task = *tasks[m.index];
        const int row = ListView_missed->rowCount();
        ListView_missed->insertRow(row);
        tasks_.push_back(task);
        auto* caption = new QTableWidgetItem(rowCaption(task, false));
        // The check box is what marks a row to run; shutdown rows get none, so Button_runNowClick
        // never picks them.
        if (CanRunLate(task)) {
            caption->setFlags(caption->flags() | Qt::ItemIsUserCheckable);
            caption->setCheckState(Qt::Checked);
        } else {
            caption->setFlags(caption->flags() & ~Qt::ItemIsUserCheckable);
            caption->setToolTip(QStringLiteral("关机任务不能补执行"));
        }
        ListView_missed->setItem(row, 0, caption);
        ListView_missed->setItem(row, 1, new QTableWidgetItem(rowScheduleText(task)));
        ListView_missed->setItem(row, 2, new QTableWidgetItem(rowContentText(task)));
        ListView_missed->setItem(row, 3, new QTableWidgetItem(m.due.toString(kDueFormat)));
    }

    Button_runNow = new QPushButton(QStringLiteral("现在执行"), this);
    Button_runNow->setObjectName(QStringLiteral("Button_runNow"));
    Button_runNow->setDefault(true);
    Button_ignore = new QPushButton(QStringLiteral("忽略"), this);
    Button_ignore->setObjectName(QStringLiteral("Button_ignore"));
    connect(Button_runNow, &QPushButton::clicked, this, &TFormMissed::Button_runNowClick);
    connect(Button_ignore, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_runNow);
    buttons->addWidget(Button_ignore);
    auto* page = new QVBoxLayout(this);
    page->addWidget(Label1);
    page->addWidget(ListView_missed, 1);
    page->addLayout(buttons);
    // Height grows with the rows up to eight: 3 rows give 120 + 26 × 3 = 198 pixels, while 10 rows
    // give the same 328 as 8.
    resize(760, 120 + 26 * std::min(ListView_missed->rowCount(), 8));
    centreOnScreen(*this);
}

bool TFormMissed::CanRunLate(const _RecordStruct& task) {
    return task.taskType != TaskShutdown;
}

void TFormMissed::Button_runNowClick() {
    // The chosen tasks are copied first: running one may open windows that change the list.
    std::vector<_RecordStruct> chosen;
    for (int row = 0; row < ListView_missed->rowCount(); ++row) {
        const QTableWidgetItem* caption = ListView_missed->item(row, 0);
        // CanRunLate is tested first, so a row without a check box is never chosen by its check
        // state.
        if (CanRunLate(tasks_[std::size_t(row)]) && caption->checkState() == Qt::Checked)
            chosen.push_back(tasks_[std::size_t(row)]);
    }
    // The window closes before the first task runs, and every chosen task is still run after that.
    accept();
    for (const _RecordStruct& task : chosen)
        run_(task);
}

TFormMissed* ShowMissedTasks(QWidget* owner,
                             const std::vector<std::unique_ptr<_RecordStruct>>& tasks,
                             const QDateTime& since, const QDateTime& now,
                             TFormMissed::RunTask run) {
    // With nothing missed, no window is built and the caller gets null.
    const std::vector<MissedTask> missed = FindMissedTasks(tasks, since, now);
    if (missed.empty())
        return nullptr;
    // Built before the move below, so each row and copy shows the task as it was when it was
    // missed.
    auto* window = new TFormMissed(owner, tasks, missed, std::move(run));
    // The window keeps its own copies; the list's lunar yearly tasks wait for their next day.
    MoveMissedLunarTasks(tasks, missed, now.date());
    // Shown without blocking the caller; the window deletes itself when it is closed by either
    // button.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    return window;
}
