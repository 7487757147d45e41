// The analysis window at work on one board, in a process of its own, for the
// test that ends that process as a killed program ends and looks for the
// bridge. Usage: analysis_runner_probe <program folder> <engine 0 or 1>. It
// prints the bridge's process id on a line once the bridge has started and
// runs until it is ended (at most 60 s).
#include "analysis/deep_f.h"
#include "core/board_set.h"
#include "core/screens.h"
#include "core/startup.h"
#include "platform/host.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    BuildStartupTables();
    SetProgramFolderForTesting(QString::fromLocal8Bit(argv[1]));
    FirstBoard = LastBoard = 1;
    for (int card = 1; card <= 52; ++card) BoardSet[1].Holder[card] = static_cast<std::uint8_t>((card - 1) % 4 + 1);
    ComputeBoardStats(BoardSet[1]);
    AnalysisBoard = 1;
    AnalysisEngine = argv[2][0] == '1' ? 1 : 0;

    DeepF window;
    window.DF_Timer1_Timer();
    if (!window.Bridge()) return 3;
    std::printf("%lld\n", static_cast<long long>(window.Bridge()->processId()));
    std::fflush(stdout);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
