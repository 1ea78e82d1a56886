#pragma once
// The quick-add window "新建提醒": one line in which a reminder is said in a sentence, the task
// it becomes shown under it as it is typed; Enter adds it, Esc closes the window.

#include "tasks/ReminderParser.h"

#include <QDateTime>
#include <QDialog>
#include <QObject>

class QLabel;
class QLineEdit;

// Reads the line as it is typed and shows what it becomes: the task as the task list lists
// it, with how the sentence was read, or what was not understood. The window that holds the
// line places the three controls.
class QuickAddReader : public QObject {
    Q_OBJECT
public:
    // elide: one line each, cut with the whole text in a tooltip; else wrapped.
    QuickAddReader(QLineEdit* line, QLabel* preview, QLabel* reading, bool elide);

    // The line read at now.
    ParsedReminder read(const QDateTime& now) const;
    // Shows the line's reading at now again.
    void refresh(const QDateTime& now);
    // Empties the line and says what became of the last sentence.
    void clearWith(const QString& done);

signals:
    // Enter on a sentence that was understood, read afresh at that moment.
    void confirmed(const ParsedReminder& reminder, const QDateTime& now);

private:
    void show(QLabel* label, const QString& text, const QColor& colour);
    void enter();

    QLineEdit* line_;
    QLabel* preview_;
    QLabel* reading_;
    bool elide_;
};

// The sample sentences a line shows while it is empty.
QString quickAddHint();

class TFormQuickAdd : public QDialog {
    Q_OBJECT
public:
    explicit TFormQuickAdd(QWidget* owner);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit_quickAdd = nullptr;
    QLabel* Label_preview = nullptr;
    QLabel* Label_reading = nullptr;

private:
    void add(const ParsedReminder& reminder, const QDateTime& now);

    QuickAddReader* reader_ = nullptr;
};
