#include "tests/tasks/TaskDialogTesting.h"

#include "tasks/TForm3.h"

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
    QByteArray w("RIFF");
    auto put32 = [&](quint32 v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    put32(36 + 100);
    w.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(8000);
    put16(1);
    put16(8);
    w.append("data");
    put32(100);
    w.append(QByteArray(100, char(0x80)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(w);
}

void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void answerModals(std::vector<std::function<void(QWidget*)>> answers) {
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
