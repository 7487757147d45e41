#pragma once
// Set-up shared by the benchmarks that search the history: boxes printed
// instead of shown (bench_support.h), and a full ring of 20000 records (32 recorded sets of 640
// boards: the ring has wrapped).
#include "../tests/core/deal_fixtures.h"
#include "bench_support.h"
#include "core/board_set.h"
#include "core/history.h"
#include "core/startup.h"
#include "platform/host.h"
#include "platform/prompts.h"

#include <QTemporaryDir>

#include <cstdio>
#include <random>

inline void FillHistory()
{
    std::mt19937 random(1);
    LoadHistory();
    for (int set = 1; set <= 32; ++set)
        AppendRandomSet(random, QStringLiteral("Bench set %1").arg(set), MaxBoardNumber);
    std::fprintf(stderr, "history: %d records, write position %d, %d recorded sets\n", HistoryMaxRecord,
                 HistoryWritePos, HistorySessionCount);
}

// A started program in a temporary home with a full history; the history is
// closed and the prompts restored when it ends. Make it after the application
// object.
class HistoryBenchProgram {
public:
    HistoryBenchProgram()
    {
        qputenv("HOME", QFile::encodeName(home_.path()));
        SetPrompts(&prompts_);
        SetProgramFolderForTesting(home_.path());
        BuildStartupTables();
        FillHistory();
    }
    ~HistoryBenchProgram()
    {
        CloseHistory();
        SetPrompts(nullptr);
    }

private:
    QTemporaryDir home_;
    PrintedPrompts prompts_;
};
