// The generator's history check: 640 new boards, each against a full ring of
// 20000 history records (32 recorded sets of 640 boards: the ring has wrapped).
#include "bench_history.h"
#include "core/board.h"
#include "core/board_set.h"
#include "core/history.h"
#include "core/messages.h"
#include "core/similarity.h"
#include "platform/host.h"
#include "platform/prompts.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// One run: the 640 boards through the search kernel named `kernel`.
void BM_FindSimilarInHistory640(benchmark::State& state, const QString& kernel)
{
    SetSimilarityKernelForTesting(kernel);
    std::mt19937 random(2);
    const std::vector<BoardRecord> boards = RandomDeals(random, MaxBoardNumber);
    int boardNo = 0;
    QString setName;
    std::uint8_t handA = 0;
    std::uint8_t handB = 0;
    FindSimilarInHistory(boards[0], boardNo, setName, handA, handB);  // builds the search list once
    int highest = 0;
    for (auto _ : state) {
        for (const BoardRecord& board : boards)
            highest = std::max<int>(highest, FindSimilarInHistory(board, boardNo, setName, handA, handB));
        benchmark::DoNotOptimize(highest);
    }
    state.counters["best_score"] = highest;
    state.counters["ns_per_pair"] = benchmark::Counter(double(state.iterations()) * boards.size() * HistoryMaxRecord,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    HistoryBenchProgram program;

    benchmark::Initialize(&argc, argv);
    // The first kernel is the one the program uses on this processor.
    for (const QString& kernel : SimilarityKernels())
        benchmark::RegisterBenchmark(("FindSimilarInHistory640/" + kernel).toStdString().c_str(),
                                     BM_FindSimilarInHistory640, kernel)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
