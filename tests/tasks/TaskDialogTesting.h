#pragma once
// Settings with a media folder of three sounds, captured sound, answered file dialogs and
// modal dialogs, for the tests of the task editor and the task list.

#include "app/Option.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/TestEnvironment.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class QComboBox;
class QWidget;

class TaskDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a small valid WAVE file.
    static void writeWave(const QString& path);
    std::vector<CapturedSound> sounds() const { return readCapture(capture.path().toStdString()); }
    QString media() const { return settings->mediaFolder; }

    // The file the next open-file dialogs answer; every request is recorded.
    QString chosenFile;
    struct FileRequest {
        QString folder;
        QString filter;
    };
    std::vector<FileRequest> fileRequests;

    ScratchDir home;
    ScratchDir capture;
    std::unique_ptr<Option> settings;
};

// Picks an entry the way the user does, so the list's close-up handler runs.
void choose(QComboBox* list, int index);

// Answers the next modal dialogs as they open, one function each, in order.
void answerModals(std::vector<std::function<void(QWidget*)>> answers);
// Answers the next message box; its text is stored in text.
std::function<void(QWidget*)> readMessage(QString& text);
