// Writes config.bin over and over, alternating two settings that differ throughout, until it
// is killed. The crash-safety test kills it at random moments.
//
//   config_writer HOME

#include "app/Option.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString home = QString::fromLocal8Bit(argv[1]);
    Option settings(home);
    settings.saveOnExit = false;
    for (long round = 0;; ++round) {
        const bool odd = round % 2;
        settings.chimeMode = odd ? 1 : 0;
        settings.extraClocks.clear();
        for (int i = 0; i < (odd ? 7 : 2); ++i)
            settings.extraClocks.push_back(std::make_unique<ClockRecord>(defaultLocalClock()));
        settings.tasks.clear();
        for (int i = 0; i < (odd ? 3 : 40); ++i)
            settings.tasks.push_back(std::make_unique<_RecordStruct>());
        if (!settings.SaveConfig())
            return 1;
        if (round == 0) {
            std::puts("first");
            std::fflush(stdout);
        }
    }
}
