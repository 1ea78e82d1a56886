/*
 * Turns a sentence into tasks on a list and into a one-line answer. addReminder parses the
 * sentence and refuses any reading that reminderStoreError rejects. It then appends the tasks and
 * reports Added, NotUnderstood or Failed with JSON. answerLine writes the outcome word, a space
 * and the JSON, and answerFromLine reads that line back.
 */
#include "tasks/AddReminder.h"

namespace {
// Indexed by ReminderAnswer::Outcome, so this order must match the enum: Added, NotUnderstood,
// Failed.
const char* const kWords[] = {"added", "unclear", "failed"};
} // namespace

bool appendReminderTasks(TaskRecords& tasks, const ParsedReminder& reminder, const QDateTime& now,
                         QString* error) {
    const QString refused = reminderStoreError(reminder);
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    // Each task is copied into its own heap record at the end of the list.
    for (const _RecordStruct& task : reminderTasks(reminder, now))
        tasks.push_back(std::make_unique<_RecordStruct>(task));
    return true;
}

ReminderAnswer addReminder(TaskRecords& tasks, const QString& sentence, const QDateTime& now,
                           const QTimeZone& zone) {
    const ParsedReminder reminder = ReminderParser(now, zone).parse(sentence);
    if (!reminder.ok)
        return {ReminderAnswer::NotUnderstood, reminderJson(reminder, now)};
    QString error;
    if (!appendReminderTasks(tasks, reminder, now, &error))
        return failedAnswer(error);
    return {ReminderAnswer::Added, reminderJson(reminder, now)};
}

ReminderAnswer failedAnswer(const QString& error) {
    return {ReminderAnswer::Failed, reminderErrorJson(error)};
}

QByteArray answerLine(const ReminderAnswer& answer) {
    return QByteArray(kWords[answer.outcome]) + ' ' + answer.json;
}

ReminderAnswer answerFromLine(const QByteArray& line) {
    // A match needs blank > 0: a line with no space, or one that starts with a space, falls
    // through to failure.
    const int blank = line.indexOf(' ');
    const QByteArray word = line.left(blank);
    // Three is the number of outcome words.
    for (int i = 0; i < 3; ++i)
        if (blank > 0 && word == kWords[i])
            return {ReminderAnswer::Outcome(i), line.mid(blank + 1)};
    return failedAnswer(QStringLiteral("运行中的Tikko定时提醒没有接受这个提醒。"));
}
