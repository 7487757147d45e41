// The history file as the program reads it at start-up, then a set appended
// where the damaged file says the next record goes. When the input's first
// byte is odd, the rest is an old history file of the program folder, which
// the start-up converts first.
#include "fuzz_support.h"

#include "core/board_set.h"
#include "core/history.h"
#include "core/log.h"
#include "platform/host.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    ScriptedPrompts prompts;
    const bool old = data[0] & 1;
    const QString oldPath = ProgramFolder() + QStringLiteral("/history.dat");
    // The data folder is the one start-up sets, also for the run's first input.
    SetDataDrive();
    QDir().mkpath(QFileInfo(HistoryFilePath()).path());
    QFile::remove(HistoryFilePath());
    QFile::remove(oldPath);
    WriteInputFile(old ? oldPath : HistoryFilePath(), data + 1, size - 1);

    LoadHistory();
    // Sets read from the file: the reader took it.
    const bool setsRead = HistoryEnabled == 1 && HistorySessionCount > 0;
    if (HistoryEnabled == 1) {
        Require(HistoryWritePos >= 1 && HistoryWritePos <= HistoryCapacity, "the write position outside the ring");
        Require(HistorySessionCount >= 0 && std::size_t(HistorySessionCount) < HistorySessionNames.size(),
                "a session count beyond the names");
        for (int record = 1; record <= std::min(HistoryMaxRecord, HistoryCapacity); ++record)
            Require(HistoryKinds[record] != HistoryKind::Board || HistoryBoards[record].Status == 2,
                    "a board taken whose hands do not hold 13 cards each");
        (void)FindHistorySession(QStringLiteral("Club"));
        FirstBoard = LastBoard = 1;
        BoardSet[1] = EmptyBoard;
        AppendHistory(QStringLiteral("Club"));
    }
    CloseHistory();
    RequireBoxesSaySomething(prompts);
    if (setsRead) Accepted();
    QFile::remove(oldPath);
    return 0;
}
