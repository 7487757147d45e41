// Time per page of the printed hand records: 640 boards, 10 to a page, with
// the double-dummy tables and the statistics block, printed to a PDF file.
// Usage: bench_hand_records [--boards=N] (default 640).
#include "core/board.h"
#include "core/board_set.h"
#include "core/set_statistics.h"
#include "core/startup.h"
#include "printer/printer.h"
#include "printing/hand_record_pages.h"
#include "printing/print_options.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>

int main(int argc, char** argv)
{
    int boards = MaxBoardNumber;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--boards=", 9) == 0)
            boards = std::clamp(std::atoi(argv[i] + 9), 1, int(MaxBoardNumber));
    // Has to come before the application object, which picks its platform plugin when it is made.
    // A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BuildStartupTables();

    // The fixed seed gives repeated runs the same boards, so their times can be compared.
    std::mt19937 random(2026);
    for (int n = 1; n <= boards; ++n) {
        std::array<int, 52> cards;
        std::iota(cards.begin(), cards.end(), 1);
        std::shuffle(cards.begin(), cards.end(), random);
        BoardRecord& board = BoardSet[n];
        board = EmptyBoard;
        board.BoardNumber = std::int16_t(n);
        // Positions 0 to 12 of the shuffled cards go to holder 1, 13 to 25 to holder 2, and so on
        // up to 4: 13 cards each.
        for (int i = 0; i < 52; ++i) board.Holder[cards[i]] = std::uint8_t(i / 13 + 1);
        // Made-up trick counts from 0 to 7 fill the printed tables without the cost of solving the
        // boards.
        for (int i = 0; i < 20; ++i) board.DdTricks[i] = std::uint8_t(random() % 8);
        ComputeBoardStats(board);
    }
    FirstBoard = 1;
    LastBoard = std::int16_t(boards);
    // Takes no arguments, so the boards and their range must be in place first.
    ComputeSetStatistics();

    QTemporaryDir folder;
    QPrinter& printer = ApplicationPrinter();
    printer.setOutputFileName(folder.filePath(QStringLiteral("hands.pdf")));
    PrintOptions options;
    options.fromText = QStringLiteral("1");
    options.toText = QString::number(boards);
    options.header = QStringLiteral("Benchmark Pairs  Riverside  2026-12-17");
    options.statistics = StatisticsPlace::BeforeFirstBoard;

    PrintDocument document(printer);
    // Dealing, statistics and opening the document are done by now; the time per page covers
    // PrintHandRecords alone.
    const auto start = std::chrono::steady_clock::now();
    const HandRecordRun run = PrintHandRecords(options, document, {});
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (run.failed) {
        std::fprintf(stderr, "printing failed\n");
        return 1;
    }
    const std::size_t pages = run.pages.size();
    std::printf("hand records: %d boards, %zu pages in %.1f ms, %.2f ms per page\n", boards, pages, elapsed.count(),
                elapsed.count() / double(pages));
    return 0;
}
