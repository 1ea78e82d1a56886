// 快速添加, offscreen: the "新建提醒" window and the line at the top of the task list. The
// sentences hold whatever the clock says: "明天下午3点" is tomorrow at 15:00 at any time.

#include "app/DateText.h"
#include "tasks/AddReminder.h"
#include "tasks/TForm4.h"
#include "tasks/TFormQuickAdd.h"
#include "tests/tasks/TaskDialogTesting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {
// sendEvent delivers synchronously, so the widget's key handling has finished when press returns,
// without an event loop.
void press(QWidget* widget, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QApplication::sendEvent(widget, &up);
}

// Tests compare the red channel of this colour with 0xC0, the colour a refused sentence is shown
// in.
QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// Uses the same formatter that records and previews use, so comparisons hold on any run date.
QString tomorrow() {
    return formatShortDate(QDate::currentDate().addDays(1));
}

class QuickAdd : public TaskDialogTest {
protected:
    // Types as a user would: every keystroke changes the text.
    static void type(QLineEdit* line, const QString& text) {
        // Clearing first makes every call start the preview from an empty line. Each insert then
        // changes the text once, as a typed key would.
        line->clear();
        for (QChar c : text)
            line->insert(QString(c));
    }
};
} // namespace

TEST_F(QuickAdd, WindowShowsTheTaskAsItIsTypedAndAddsItOnEnter) {
    // A QPointer becomes null once the window is deleted, which is how the test sees that Enter
    // closed it.
    QPointer<TFormQuickAdd> window = new TFormQuickAdd(nullptr);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("新建提醒"));
    EXPECT_TRUE(window->Edit_quickAdd->placeholderText().contains(QStringLiteral("明天下午3点")));
    EXPECT_TRUE(window->Label_preview->text().isEmpty());
    EXPECT_FALSE(window->Edit_quickAdd->accessibleName().isEmpty());

    type(window->Edit_quickAdd, QStringLiteral("每周一 9点 周会"));
    EXPECT_EQ(window->Label_preview->text(), QStringLiteral("每周一 09:00:00 · 周会"));
    // The reading label explains the choice made for the bare "9点", here taken as morning.
    EXPECT_TRUE(window->Label_reading->text().contains(QStringLiteral("7–12点按上午")));

    type(window->Edit_quickAdd, QStringLiteral("明天25点 开会"));
    EXPECT_TRUE(window->Label_preview->text().contains(QStringLiteral("25点")));
    // The hour 25 is refused, and the refusal is shown in red in the preview itself.
    EXPECT_EQ(textColour(window->Label_preview).red(), 0xC0) << "a refusal is red";
    press(window->Edit_quickAdd, Qt::Key_Return);
    EXPECT_TRUE(settings->tasks.empty()) << "nothing is added that was not understood";
    EXPECT_TRUE(window->isVisible());

    type(window->Edit_quickAdd, QStringLiteral("明天下午3点 开会"));
    // The preview reads: date, time with seconds, " · ", then the text.
    EXPECT_EQ(window->Label_preview->text(), tomorrow() + QStringLiteral(" 15:00:00 · 开会"));
    EXPECT_NE(textColour(window->Label_preview).red(), 0xC0);
    press(window->Edit_quickAdd, Qt::Key_Return);
    ASSERT_EQ(settings->tasks.size(), 1u);
    const _RecordStruct& task = *settings->tasks[0];
    EXPECT_EQ(task.taskType, TaskText);
    EXPECT_EQ(task.speak, 1);
    EXPECT_EQ(task.repeatKind, RepeatOnDate);
    EXPECT_EQ(fieldText(task.dateText), tomorrow());
    EXPECT_EQ(fieldText(task.timeText), QStringLiteral("15:00:00"));
    EXPECT_EQ(fieldText(task.remindText), QStringLiteral("开会"));
    // The window deletes itself through deleteLater. No event loop runs in the test, so the
    // deferred deletions are flushed here by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "Enter adds and closes the window";
}

TEST_F(QuickAdd, EscapeClosesWithoutAdding) {
    QPointer<TFormQuickAdd> window = new TFormQuickAdd(nullptr);
    window->show();
    type(window->Edit_quickAdd, QStringLiteral("明天下午3点 开会"));
    press(window->Edit_quickAdd, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(settings->tasks.empty());
}

// The longest texts the window shows stay whole inside their labels.
TEST_F(QuickAdd, LongPreviewsAreNotCut) {
    TFormQuickAdd window(nullptr);
    window.show();
    for (const char* sentence : {"每周一三五 早上7点半 把这份季度报告交给财务部门的王经理签字",
                                 "每周一二三四五六日 7点 把这份季度报告交给财务部门的王经理签",
                                 "明天下午3点 把这份季度报告交给财务部门的王经理签字确认好的吧"}) {
        SCOPED_TRACE(sentence);
        type(window.Edit_quickAdd, QString::fromUtf8(sentence));
        for (QLabel* label : {window.Label_preview, window.Label_reading}) {
            // Only the preview must have text; the reading label may be empty for a sentence.
            EXPECT_FALSE(label->text().isEmpty() && label == window.Label_preview);
            // If heightForWidth at the label's present width exceeds its height, the wrapped text
            // would be cut off at the bottom.
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << label->objectName().toStdString() << ": " << label->text().toStdString();
        }
    }
}

TEST_F(QuickAdd, TaskListLineAddsRowsThatConfirmKeeps) {
    // The same steps run twice: the first pass cancels the list and the second confirms it.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        // Both passes share the fixture's settings, so the second must not start with the first
        // pass's records.
        settings->tasks.clear();
        int confirmed = 0;
        TForm4 list(nullptr, settings->tasks, confirmed);
        list.show();
        // The quick-add line and its preview must sit clear of BitBtn3: the line above it, the
        // preview to its left.
        EXPECT_LE(list.Edit_quickAdd->geometry().bottom(), list.BitBtn3->geometry().top());
        EXPECT_LE(list.Label_preview->geometry().right(), list.BitBtn3->geometry().left());

        type(list.Edit_quickAdd, QStringLiteral("每周一三五 7点 跑步"));
        EXPECT_TRUE(
            list.Label_preview->text().startsWith(QStringLiteral("每周一、三、五 07:00:00")));
        press(list.Edit_quickAdd, Qt::Key_Return);
        // Enter adds three table rows, Monday, Wednesday and Friday, but does not touch
        // settings->tasks yet.
        ASSERT_EQ(list.ListView1->rowCount(), 3) << "one row per weekday";
        EXPECT_EQ(list.ListView1->item(0, 1)->text(), QStringLiteral("每周一 07:00:00"));
        EXPECT_EQ(list.ListView1->item(2, 2)->text(), QStringLiteral("跑步"));
        EXPECT_EQ(list.Label_count1->text(), QStringLiteral("3"));
        EXPECT_TRUE(list.Edit_quickAdd->text().isEmpty());
        // The acknowledgement is accepted in either the label's text or its tooltip.
        EXPECT_TRUE(list.Label_preview->text().startsWith(QStringLiteral("已加入列表")) ||
                    list.Label_preview->toolTip().startsWith(QStringLiteral("已加入列表")));
        EXPECT_TRUE(settings->tasks.empty()) << "as with 添加, the list changes on 确定保存";
        EXPECT_TRUE(list.isVisible()) << "Enter in the line does not close the list";

        (confirm ? list.SpeedButton2 : list.SpeedButton1)->click();
        EXPECT_EQ(settings->tasks.size(), confirm ? 3u : 0u);
    }
}

// A reminder that came from the command line while the list was open is kept, whatever the
// list's rows say.
TEST_F(QuickAdd, TaskListKeepsWhatWasAddedWhileItWasOpen) {
    // Two blank records stand for tasks that already existed when the list opened.
    settings->tasks.push_back(std::make_unique<_RecordStruct>());
    settings->tasks.push_back(std::make_unique<_RecordStruct>());
    const _RecordStruct* kept = settings->tasks[0].get();
    int confirmed = 0;
    TForm4 list(nullptr, settings->tasks, confirmed);
    list.show();
    const ReminderAnswer answer =
        addReminder(settings->tasks, QStringLiteral("明天下午3点 开会"),
                    QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
    ASSERT_EQ(answer.outcome, ReminderAnswer::Added);
    const _RecordStruct* fromOutside = settings->tasks.back().get();
    // With row 1 selected, BitBtn8 drops the second original record, so confirming must keep the
    // first one plus the record added from outside.
    list.ListView1->selectRow(1);
    list.BitBtn8->click();
    list.SpeedButton2->click();
    ASSERT_EQ(settings->tasks.size(), 2u);
    // Pointer comparisons show that the kept records are the same objects, not copies rebuilt from
    // the rows.
    EXPECT_EQ(settings->tasks[0].get(), kept);
    EXPECT_EQ(settings->tasks[1].get(), fromOutside);
}
