#pragma once
// A test that starts the real program on an X server of its own and ends it afterwards.

#include "tests/support/XSession.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

// Asks a started program to end, as a session does, and waits for it; nothing once it has.
inline void endProgram(const std::unique_ptr<QProcess>& process) {
    if (process && process->state() == QProcess::Running) {
        process->terminate();
        waitForExit(*process);
    }
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.ok()) << "Xvfb did not start"; }
    void TearDown() override { end(program); }
    static void end(const std::unique_ptr<QProcess>& process) { endProgram(process); }

    XSession x;
    std::unique_ptr<QProcess> program;
};
