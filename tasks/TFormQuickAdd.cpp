/*
 * A QuickAddReader watches a line edit. On each change, and every 20 seconds while the line holds
 * text, it parses the line at the current time and shows the preview and the parser's notes in two
 * labels. Enter parses once more at a fresh time and emits confirmed only for a sentence that
 * parsed. TFormQuickAdd places a line and two wrapped labels and hands them to a reader. On
 * confirmed it appends the reminder's tasks to the settings object's list and closes; on failure
 * it stays open with the error in the preview.
 */
#include "tasks/TFormQuickAdd.h"

#include "app/Option.h"
#include "app/TextFit.h"
#include "app/WindowLook.h"
#include "tasks/AddReminder.h"
#include "tasks/TaskWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimeZone>
#include <QTimer>

namespace {
constexpr QSize kClientSize(520, 150);
constexpr int kLineFontPixels = 15;
constexpr int kRefreshMs = 20000; // "30分钟后" moves on with the clock
const QColor kPreviewColour(0x20, 0x20, 0x20);
const QColor kErrorColour(0xC0, 0x00, 0x00);
const QColor kNoteColour(0x70, 0x70, 0x70);
} // namespace

QString quickAddHint() {
    return QStringLiteral("如：明天下午3点 开会、每周一 9点 周会、30分钟后 喝水");
}

// Parented to the line, so the reader and its timer are destroyed along with the line.
QuickAddReader::QuickAddReader(QLineEdit* line, QLabel* preview, QLabel* reading, bool elide)
    : QObject(line), line_(line), preview_(preview), reading_(reading), elide_(elide) {
    line_->setPlaceholderText(quickAddHint());
    // No caption sits on the line's row to name it for screen readers.
    line_->setAccessibleName(QStringLiteral("一句话添加提醒"));
    // Plain text keeps a sentence containing markup from being rendered as rich text; wrapping is
    // off only when the labels elide.
    for (QLabel* label : {preview_, reading_}) {
        label->setWordWrap(!elide_);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    connect(line_, &QLineEdit::textChanged, this,
            [this] { refresh(QDateTime::currentDateTime()); });
    connect(line_, &QLineEdit::returnPressed, this, &QuickAddReader::enter);
    // Only a non-empty line is read again; an empty one already shows blank labels.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        if (!line_->text().trimmed().isEmpty())
            refresh(QDateTime::currentDateTime());
    });
    timer->start(kRefreshMs);
    refresh(QDateTime::currentDateTime());
}

ParsedReminder QuickAddReader::read(const QDateTime& now) const {
    return ReminderParser(now, QTimeZone::systemTimeZone()).parse(line_->text());
}

void QuickAddReader::show(QLabel* label, const QString& text, const QColor& colour) {
    setTextColour(label, colour);
    if (elide_)
        setElidedText(label, text);
    else
        label->setText(text);
}

void QuickAddReader::refresh(const QDateTime& now) {
    if (line_->text().trimmed().isEmpty()) {
        show(preview_, QString(), kPreviewColour);
        show(reading_, QString(), kNoteColour);
        return;
    }
    const ParsedReminder reading = read(now);
    // A sentence that was not understood shows its preview in red; the notes always show, joined
    // by a full-width semicolon.
    show(preview_, reminderPreview(reading, now), reading.ok ? kPreviewColour : kErrorColour);
    show(reading_, reading.notes.join(QStringLiteral("；")), kNoteColour);
}

void QuickAddReader::clearWith(const QString& done) {
    // Blocked so that clearing does not fire textChanged, whose refresh would blank the done
    // message at once.
    const QSignalBlocker quiet(line_);
    line_->clear();
    show(preview_, done, kPreviewColour);
    show(reading_, QString(), kNoteColour);
}

void QuickAddReader::enter() {
    const QDateTime now = QDateTime::currentDateTime();
    // The labels and the emitted reading use the same now, so the added task matches what was last
    // shown.
    refresh(now);
    const ParsedReminder reading = read(now);
    if (reading.ok)
        emit confirmed(reading, now);
}

TFormQuickAdd::TFormQuickAdd(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormQuickAdd"));
    setWindowTitle(QStringLiteral("新建提醒"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Together with accept() in add, this deletes the window once a reminder is added.
    setAttribute(Qt::WA_DeleteOnClose);
    applyDialogStyle(*this, kClientSize);

    Label1 = placed(new QLabel(QStringLiteral("一句话说出提醒，回车添加："), this), "Label1",
                    QRect(16, 12, 488, 18));
    Edit_quickAdd = placed(new QLineEdit(this), "Edit_quickAdd", QRect(16, 34, 488, 30));
    QFont big = Edit_quickAdd->font();
    big.setPixelSize(kLineFontPixels);
    Edit_quickAdd->setFont(big);
    Label_preview = placed(new QLabel(this), "Label_preview", QRect(16, 72, 488, 36));
    Label_reading = placed(new QLabel(this), "Label_reading", QRect(16, 110, 488, 34));
    reader_ = new QuickAddReader(Edit_quickAdd, Label_preview, Label_reading, false);
    connect(reader_, &QuickAddReader::confirmed, this, &TFormQuickAdd::add);
    Edit_quickAdd->setFocus();
}

void TFormQuickAdd::add(const ParsedReminder& reminder, const QDateTime& now) {
    Option* settings = option();
    if (!settings)
        return; // the program is ending
    QString error;
    // On failure the error replaces the preview and the line keeps its text, so the sentence can
    // be corrected and entered again.
    if (!appendReminderTasks(settings->tasks, reminder, now, &error)) {
        setTextColour(Label_preview, kErrorColour);
        Label_preview->setText(error);
        return;
    }
    // Changed is called only after tasks were appended.
    settings->Changed();
    accept();
}
