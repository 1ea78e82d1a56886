/*
 * A dialog that lists the scheduled tasks of a TaskList in a table and lets the user add, change
 * and delete them, or add them from a typed quick-add line. rows_ follows the table row for row:
 * each Row points at the record shown, and owns it in added when the record was made here. opened_
 * remembers the records present at opening. Changes made in the TForm3 editor go into the listed
 * record at once, while additions and deletions reach the TaskList only when SpeedButton2Click
 * rebuilds it. OpenTaskList runs the dialog on the option's tasks and saves them when confirmed.
 */
#include "tasks/TForm4.h"

#include "app/DateText.h"
#include "app/Option.h"
#include "app/WindowLook.h"
#include "tasks/TForm3.h"
#include "tasks/TFormQuickAdd.h"
#include "tasks/TaskEditing.h"
#include "tasks/TaskWidgets.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

namespace {
// The starting size, which the resize layout below reproduces exactly.
constexpr QSize kClientSize(788, 544);
const QString kNothingSelected = QStringLiteral("没有项目被选中");

// One table column: its header text and its share of the view's width.
struct Column {
    const char* caption;
    int share; // of the view's width, in 1/800
};
// The shares add up to kShares (100 + 300 + 200 + 200 = 800). Until fitColumns runs,
// createControls uses each share directly as a width in pixels.
const Column kColumns[] = {{"任务类型", 100}, {"定时", 300}, {"提醒内容", 200}, {"备注", 200}};
constexpr int kColumnCount = int(std::size(kColumns));
constexpr int kShares = 800;
// What the controls keep from the right and bottom edges as the window is resized.
constexpr int kTableRight = 32, kTableBottom = 78, kButtonsRight = 244, kSaveBottom = 62;
// The quick-add line spans the top; its texts end before the buttons.
constexpr int kLeft = 41, kReadingLeft = 222, kButtonsGap = 8;

// Reuses the cell's item when it has one, so rewriting a row does not create a second item.
void setCell(QTableWidget* table, int row, int column, const QString& text) {
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    item->setText(text);
}
} // namespace

TForm4::TForm4(QWidget* owner, TaskList& tasks, int& confirmed, Clock clock)
    : QDialog(owner), tasks_(tasks), confirmed_(confirmed), clock_(std::move(clock)) {
    // Cleared first, so a dialog that is closed or cancelled reports 0 to the caller.
    confirmed_ = 0;
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("定时任务设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    applyWindowLook(*this);
    resize(kClientSize);
    centreOnOwner(*this, owner);
    createControls();
    FormCreate();
}

TForm4::~TForm4() = default;

void TForm4::createControls() {
    Label12 =
        placed(new QLabel(QStringLiteral("定时任务列表"), this), "Label12", QRect(41, 61, 91, 17));
    Label_count1 = placed(new QLabel(this), "Label_count1", QRect(138, 61, 80, 17));
    setTextColour(Label_count1, Qt::gray);

    auto button = [this](const char* name, int x, const QString& text) {
        auto* b = placed(new QPushButton(text, this), name, QRect(x, 42, 68, 36));
        // Not auto-default, so pressing Enter in the dialog, for example in the quick-add line,
        // does not click these buttons.
        b->setAutoDefault(false);
        return b;
    };
    BitBtn3 = button("BitBtn3", 544, QStringLiteral("添加"));
    BitBtn9 = button("BitBtn9", 616, QStringLiteral("修改"));
    BitBtn8 = button("BitBtn8", 688, QStringLiteral("删除"));
    for (QPushButton* b : {BitBtn3, BitBtn9, BitBtn8})
        giveCommandPicture(b);

    ListView1 =
        placed(new QTableWidget(0, kColumnCount, this), "ListView1", QRect(41, 81, 715, 385));
    QStringList captions;
    for (int c = 0; c < kColumnCount; ++c) {
        captions << QString::fromUtf8(kColumns[c].caption);
        ListView1->setColumnWidth(c, kColumns[c].share);
    }
    ListView1->setHorizontalHeaderLabels(captions);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->verticalHeader()->hide();
    ListView1->setShowGrid(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setWordWrap(false);
    // The chosen row stays visible while a button has the focus.
    QPalette pal = ListView1->palette();
    // The inactive highlight colours are copied from the active ones.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    ListView1->setPalette(pal);
    // The viewport's events reach eventFilter, which fits the columns on resize and opens the
    // editor on double-click.
    ListView1->viewport()->installEventFilter(this);

    auto speedButton = [this](const char* name, int x, const QString& text) {
        auto* b = placed(new QToolButton(this), name, QRect(x, 482, 106, 40));
        b->setText(text);
        b->setAutoRaise(true);
        return b;
    };
    SpeedButton1 = speedButton("SpeedButton1", 528, QStringLiteral("取消保存"));
    SpeedButton2 = speedButton("SpeedButton2", 650, QStringLiteral("确定保存"));
    giveCommandPicture(SpeedButton1);
    giveCommandPicture(SpeedButton2);

    createQuickAdd();

    connect(BitBtn3, &QPushButton::clicked, this, &TForm4::BitBtn3Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TForm4::BitBtn9Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TForm4::BitBtn8Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm4::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm4::SpeedButton2Click);
}

void TForm4::createQuickAdd() {
    Edit_quickAdd = placed(new QLineEdit(this), "Edit_quickAdd", QRect(kLeft, 8, 715, 26));
    Label_preview =
        placed(new QLabel(this), "Label_preview", QRect(kLeft, 38, 544 - kButtonsGap - kLeft, 18));
    Label_reading = placed(new QLabel(this), "Label_reading",
                           QRect(kReadingLeft, 61, 544 - kButtonsGap - kReadingLeft, 17));
    // Reads the quick-add line, shows its preview and reading in the two labels, and emits
    // confirmed with the parsed reminder.
    quickAdd_ = new QuickAddReader(Edit_quickAdd, Label_preview, Label_reading, true);
    connect(quickAdd_, &QuickAddReader::confirmed, this, &TForm4::QuickAddConfirmed);
}

void TForm4::QuickAddConfirmed(const ParsedReminder& reminder, const QDateTime& now) {
    // New rows, as "添加" makes them: in the list once "确定保存" is pressed.
    for (const _RecordStruct& made : reminderTasks(reminder, now)) {
        // AddTaskRow pushes the Row, so ownership can only move into rows_.back() after that call.
        // task.get() stays valid because moving the unique_ptr does not move the record.
        auto task = std::make_unique<_RecordStruct>(made);
        AddTaskRow(task.get());
        rows_.back().added = std::move(task);
    }
    ListView1->scrollToBottom();
    quickAdd_->clearWith(
        QStringLiteral("已加入列表：%1，按“确定保存”生效").arg(reminderPreview(reminder, now)));
}

void TForm4::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Returns early while the controls do not exist yet.
    if (!ListView1)
        return;
    const int w = width(), h = height();
    const QRect table = ListView1->geometry();
    // At the starting 788 by 544 size this gives a width of 788 − 32 − 41 = 715 and a height of
    // 544 − 78 − 81 = 385. These are the sizes the table is created with. The table never shrinks
    // below 100 by 60.
    ListView1->setGeometry(table.x(), table.y(), std::max(100, w - kTableRight - table.x()),
                           std::max(60, h - kTableBottom - table.y()));
    // At a width of 788, left is 544, which is where BitBtn3 starts. The other buttons follow 72
    // pixels apart, and the save buttons sit 62 pixels above the bottom edge (544 − 62 = 482).
    const int left = w - kButtonsRight;
    BitBtn3->move(left, BitBtn3->y());
    BitBtn9->move(left + 72, BitBtn9->y());
    BitBtn8->move(left + 144, BitBtn8->y());
    SpeedButton1->move(left - 16, h - kSaveBottom);
    SpeedButton2->move(left + 106, h - kSaveBottom);
    Edit_quickAdd->resize(std::max(100, w - kTableRight - kLeft), Edit_quickAdd->height());
    Label_preview->resize(std::max(50, left - kButtonsGap - kLeft), Label_preview->height());
    Label_reading->resize(std::max(50, left - kButtonsGap - kReadingLeft), Label_reading->height());
}

// With a 700-pixel viewport the first three columns get 700·100/800 = 87, 262 and 175 after
// truncation. The last column gets 700 − 524 = 176, and never less than 20.
void TForm4::fitColumns() {
    // Every column in view, the last one taking what rounding leaves.
    const int view = ListView1->viewport()->width();
    int used = 0;
    for (int c = 0; c + 1 < kColumnCount; ++c) {
        const int w = view * kColumns[c].share / kShares;
        ListView1->setColumnWidth(c, w);
        used += w;
    }
    ListView1->setColumnWidth(kColumnCount - 1, std::max(20, view - used));
}

// Each listed record gets a row that points at it without owning it. It is also noted in opened_,
// so the confirm step can tell it apart from records added elsewhere while the dialog is open.
void TForm4::FormCreate() {
    Label_count1->clear();
    for (const auto& task : tasks_) {
        AddTaskRow(task.get());
        opened_.push_back(task.get());
    }
}

void TForm4::writeRow(int row, const _RecordStruct& task, bool rewritten) {
    const QDateTime now = clock_();
    // An unknown task type has no caption of its own: the row keeps the one it had.
    if (const QString caption = rowCaption(task, rewritten); !caption.isNull())
        setCell(ListView1, row, 0, caption);
    setCell(ListView1, row, 1, rowScheduleText(task, now));
    setCell(ListView1, row, 2, rowContentText(task));
    setCell(ListView1, row, 3, elapsedNote(task, now));
}

void TForm4::AddTaskRow(_RecordStruct* task) {
    const int row = ListView1->rowCount();
    ListView1->insertRow(row);
    // An empty caption is written first, so cell 0 exists even when writeRow does not fill it.
    setCell(ListView1, row, 0, QStringLiteral(""));
    writeRow(row, *task, false);
    // The Row does not own the record. Callers that created it move ownership into
    // rows_.back().added right after this call.
    rows_.push_back(Row{task, nullptr});
    Label_count1->setText(QString::number(ListView1->rowCount()));
}

// Rewrites the selected row, not the row that holds task, and does nothing when no row is
// selected.
void TForm4::UpdateTaskRow(const _RecordStruct& task) {
    const int row = selectedRow();
    if (row >= 0)
        writeRow(row, task, true);
}

_RecordStruct* TForm4::RowTask(int row) const {
    // Returns null for an index outside rows_, for example -1 when nothing is selected.
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].task : nullptr;
}

int TForm4::selectedRow() const {
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    // With single selection, the first selected row is the only one.
    return selected.isEmpty() ? -1 : selected.first().row();
}

// The editor works on its own copy. task is overwritten only when the editor reports 1; otherwise
// it stays untouched.
bool TForm4::editTask(_RecordStruct& task, int mode) {
    int confirmed = 0;
    TForm3 editor(this, task, mode, confirmed, clock_);
    editor.exec();
    if (confirmed != 1)
        return false;
    task = editor.TaskCopy();
    return true;
}

void TForm4::BitBtn3Click() {
    auto task = std::make_unique<_RecordStruct>();
    if (!editTask(*task, TForm3::NewTask))
        return;
    // The new record is stamped with the dialog's clock. It lives only in its Row until "确定保存".
    task->savedAt = toDateTimeValue(clock_());
    AddTaskRow(task.get());
    rows_.back().added = std::move(task);
}

void TForm4::BitBtn9Click() {
    const int row = selectedRow();
    if (row < 0) {
        showTaskMessage(this, kNothingSelected);
        return;
    }
    // The row shows the listed record itself, so a confirmed change is in effect at once.
    _RecordStruct& task = *rows_[size_t(row)].task;
    if (editTask(task, TForm3::ChangeTask)) {
        // The settings are saved even when the record was added in this session and is not yet in
        // the TaskList.
        UpdateTaskRow(task);
        // The listed task is in effect at once, so it is kept at once.
        if (Option* settings = option())
            settings->Changed();
    }
}

void TForm4::ListView1DblClick() {
    BitBtn9Click();
}

void TForm4::BitBtn8Click() {
    const int row = selectedRow();
    if (row < 0) {
        showTaskMessage(this, kNothingSelected);
        return;
    }
    // Removing the Row also destroys a record owned through added. A listed record stays in tasks_
    // until confirmation, where it is dropped; cancelling keeps it.
    ListView1->removeRow(row);
    rows_.erase(rows_.begin() + row);
    ListView1->clearSelection();
    Label_count1->setText(QString::number(ListView1->rowCount()));
}

void TForm4::SpeedButton2Click() {
    // The new list follows the table order. After it come the records that are in tasks_ but not
    // in opened_.
    TaskList kept;
    kept.reserve(tasks_.size() + rows_.size());
    // A reminder added from the command line while the dialog was open has no row here, but
    // was never deleted: it stays, after the rows.
    TaskList addedMeanwhile;
    // Moving these out first leaves null entries in tasks_, which the pointer search below never
    // matches, because a Row's task is never null.
    for (auto& task : tasks_)
        if (std::find(opened_.begin(), opened_.end(), task.get()) == opened_.end())
            addedMeanwhile.push_back(std::move(task));
    for (Row& row : rows_) {
        if (row.added) {
            kept.push_back(std::move(row.added));
            continue;
        }
        auto listed = std::find_if(tasks_.begin(), tasks_.end(),
                                   [&](const auto& t) { return t.get() == row.task; });
        // A listed row whose record is no longer in tasks_ is skipped.
        if (listed != tasks_.end())
            kept.push_back(std::move(*listed));
    }
    for (auto& task : addedMeanwhile)
        kept.push_back(std::move(task));
    // Whatever is left of the old list has no row any more.
    tasks_ = std::move(kept);
    confirmed_ = 1;
    accept();
}

void TForm4::SpeedButton1Click() {
    // Only unconfirmed additions and deletions are lost. Edits made through "修改" are already in
    // the listed records and already saved.
    reject();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == ListView1->viewport())
        fitColumns();
    if (event->type() == QEvent::MouseButtonDblClick && watched == ListView1->viewport()) {
        // After the view has handled the click that chose the row.
        QMetaObject::invokeMethod(this, &TForm4::ListView1DblClick, Qt::QueuedConnection);
    }
    // Passes every event on to the base class, so the view still handles the resize and the
    // double-click itself.
    return QDialog::eventFilter(watched, event);
}

bool OpenTaskList(QWidget* owner) {
    Option* settings = option();
    // Without an option object there are no tasks to show, and nothing is opened.
    if (!settings)
        return false;
    int confirmed = 0;
    TForm4 dialog(owner, settings->tasks, confirmed);
    dialog.exec();
    // Saves only when the settings object is still the same one after the modal loop.
    if (confirmed == 1 && option() == settings)
        settings->Changed();
    return confirmed == 1;
}
