/*
 * Prepares each task-dialog test and provides helpers that act on widgets as a user would. SetUp
 * roots the settings in a scratch home, fills the media folder with three wave files, sends sound
 * to the capture directory through TIKKO_AUDIO, and hooks the file chooser so it records each
 * request and returns chosenFile. TearDown swaps that hook for one that fails the test if it is
 * called, mutes audio and clears the global option. answerModals polls for the active modal widget
 * and hands each new one to the next answer, such as one built by readMessage.
 */
#include "tests/tasks/TaskDialogTesting.h"

#include "tasks/TForm3.h"
#include "tests/support/Sounds.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

void TaskDialogTest::SetUp() {
    settings = std::make_unique<Option>(home.path() + QLatin1Char('/'));
    settings->saveOnExit = false;
    setOption(settings.get());
    QDir().mkpath(settings->mediaFolder);
    for (const char* name : {"c.wav", "a.wav", "b.wav"})
        writeWave(settings->mediaFolder + QLatin1String(name));
    qputenv("TIKKO_AUDIO", "capture:" + capture.path().toLocal8Bit());
    taskFileChooser() = [this](QWidget*, const QString&, const QString& folder,
                               const QString& filter) {
        fileRequests.push_back({folder, filter});
        return chosenFile;
    };
}

void TaskDialogTest::TearDown() {
    taskFileChooser() = [](QWidget*, const QString&, const QString&, const QString&) {
        ADD_FAILURE() << "a real file dialog would open";
        return QString();
    };
    qputenv("TIKKO_AUDIO", "none");
    setOption(nullptr);
}

void TaskDialogTest::writeWave(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(tinyWave());
}

void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void answerModals(std::vector<std::function<void(QWidget*)>> answers) {
    // The timer has no parent and deletes itself only after the last answer, so a test that opens
    // fewer dialogs than answers leaves it polling.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, answers, i = size_t(0), last = QPointer<QWidget>()]() mutable {
                         QWidget* modal = QApplication::activeModalWidget();
                         // Each dialog is answered once, even while it takes a moment to close.
                         if (!modal || (last && modal == last && modal->isVisible()))
                             return;
                         last = modal;
                         answers[i++](modal);
                         if (i == answers.size())
                             timer->deleteLater();
                     });
    timer->start();
}

std::function<void(QWidget*)> readMessage(QString& text) {
    return [&text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box) << "expected a message box";
        text = box->text();
        box->accept();
    };
}
