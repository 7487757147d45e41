// 32 boards through the analysis window with evaltwo, as the operator runs
// them (its timers, its poll and its settings-file watch, one process per
// board), against the solver called for the same boards in one process.
// Prints both times and their ratio (target: 1.5 or less).
#include "analysis/deep_f.h"
#include "bench_support.h"
#include "bridges/common/deal_tokens.h"
#include "bridges/common/solver_setup.h"
#include "core/board_set.h"
#include "core/screens.h"
#include "core/startup.h"
#include "platform/host.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <dds/dll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>

namespace {

constexpr int Boards = 32;

void RandomSet()
{
    std::mt19937 random(2024);
    for (int board = 1; board <= Boards; ++board) {
        BoardRecord record;
        record.Holder = RandomHolders(random);
        record.BoardNumber = static_cast<std::int16_t>(board);
        BoardSet[static_cast<std::size_t>(board)] = record;
    }
    FirstBoard = 1;
    LastBoard = Boards;
}

std::string TableText(const BoardRecord& board)
{
    std::string text;
    for (int i = 0; i < 20; ++i) text += static_cast<char>('0' + board.DdTricks[static_cast<std::size_t>(i)]);
    return text;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BuildStartupTables();
    PrintedPrompts prompts;
    SetPrompts(&prompts);
    SetProgramFolderForTesting(QStringLiteral(QUORVEL_PROGRAM_FOLDER));
    RandomSet();

    // Through the window, from its load to its end.
    AnalysisBoard = 0;
    AnalysisEngine = 0;
    const std::string loadBefore = LoadText();
    auto start = std::chrono::steady_clock::now();
    {
        DeepF window;
        QEventLoop loop;
        QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
        window.show();
        loop.exec();
    }
    const double throughWindow = Seconds(std::chrono::steady_clock::now() - start);
    const double bridgesCpu = ProcessorSeconds(RUSAGE_CHILDREN);
    const double windowCpu = ProcessorSeconds(RUSAGE_SELF);
    for (int board = 1; board <= Boards; ++board) {
        if (TableText(BoardSet[board]) == std::string(20, '0')) {
            std::fprintf(stderr, "board %d was not analysed\n", board);
            return 1;
        }
    }

    // The same boards in this process, with the solver set up as evaltwo sets it up.
    SetMaxThreads(handoff::SolverThreads);
    start = std::chrono::steady_clock::now();
    const double cpuBefore = ProcessorSeconds(RUSAGE_SELF);
    for (int board = 1; board <= Boards; ++board) {
        const std::vector<std::string> tokens = handoff::DealTokens(BoardSet[board].Holder);
        const std::vector<std::string_view> views(tokens.begin(), tokens.end());
        ddTableDealPBN deal{};
        std::strncpy(deal.cards, handoff::PbnDealText(views).c_str(), sizeof deal.cards - 1);
        ddTableResults table{};
        if (CalcDDtablePBN(deal, &table) != RETURN_NO_FAULT ||
            handoff::ResultFromTrickTable(table.resTable) != TableText(BoardSet[board])) {
            std::fprintf(stderr, "board %d differs\n", board);
            return 1;
        }
    }
    const double oneProcess = Seconds(std::chrono::steady_clock::now() - start);
    const double oneProcessCpu = ProcessorSeconds(RUSAGE_SELF) - cpuBefore;

    std::printf(
        "%d boards: analysis window with evaltwo %.2f s, solver in one process %.2f s, ratio %.2f (target 1.5); "
        "%s, at the end %s\n",
        Boards, throughWindow, oneProcess, throughWindow / oneProcess, loadBefore.c_str(), LoadText().c_str());
    std::printf(
        "%d boards, processor time: bridges %.2f s and window %.2f s, solver in one process %.2f s, ratio %.2f\n",
        Boards, bridgesCpu, windowCpu, oneProcessCpu, (bridgesCpu + windowCpu) / oneProcessCpu);
    std::fflush(stdout);
    // The solver's own clean-up at exit is not safe to run.
    ::_exit(0);
}
