#pragma once
// The plain steps of an analysis run, which the analysis window DeepF drives:
// which boards to analyse, the bridge program and its arguments for a board,
// the progress bar's value, a bridge's final status and the table it leaves.
// The values and status codes of the hand-off are those of the bridges
// (bridges/common/handoff_store.h); nothing here keeps a second copy.
#include "core/board.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The runner's side of the settings section "Deep_Finesse".
QString ReadHandoffValue(const char* name, const QString& defaultValue);
// True once the store holds the value.
bool WriteHandoffValue(const char* name, const QString& value);

// A bridge's report as one read of the store: its "Done" with the values that
// came with it. A missing value reads as its default ("00", twenty "0", empty).
struct BridgeReport {
    QString done;
    QString result;
    QString error;
    QString path;
    QString runToken;
};
BridgeReport ReadBridgeReport();
// The report of the bridge started under `runToken`; one that another bridge
// wrote (an earlier start, or a program left from an earlier run) reads as
// nothing reported yet.
BridgeReport ReportOfBridge(const BridgeReport& report, const QString& runToken);

// A token for one start of a bridge, never the same twice.
QString NewRunToken();
// A bridge's environment: the inherited one with the solver's malloc tunable,
// this process as its runner and the token of its start.
QProcessEnvironment BridgeEnvironment(const QProcessEnvironment& inherited, const QString& runToken);

// A board counts as analysed when any of its 20 results is not 0.
bool BoardAnalysed(const BoardRecord& board);

// The first board from `from` on that is not analysed, never looking past
// `last`; `last` + 1 when every one of them is.
std::int16_t NextBoardToAnalyse(std::int16_t from, std::int16_t last);

// The bridge's 52 card tokens, or nothing when a hand has not exactly 13 cards.
std::optional<QStringList> BridgeArguments(const BoardRecord& board);

// "evalone" for Deep Finesse (engine 1), "evaltwo" for DDS (engine 0), in the
// program folder.
QString BridgeProgramPath(const QString& programFolder, std::uint8_t engine);

// The bar while evalone works: the share of the 20 declarer-strain pairs that
// its progress pair in "Done" reports; nothing for a final status (100 or
// more) or a value that is no pair of digits, which leave the bar as it is.
std::optional<int> DeepFinesseProgress(const QString& done);

// The bar while evaltwo works, estimated from the time the previous board took
// (a previous board that took no tick counts as one tick).
int DdsProgress(std::int32_t boardTicks, std::int32_t previousBoardTicks);

// "Result" into the 20 results of a board; a character that is not a digit,
// or a missing one, gives 0.
void StoreAnalysisResult(BoardRecord& board, const QString& result);

// Seconds of a run of 50 ms ticks, one decimal, no leading zero below one
// second: ".3" for 6 ticks, "12.5" for 250.
QString RunSecondsText(std::int32_t ticks);

// How a poll reads a bridge's "Done"; Ended is a bridge process that ended
// without a final status.
enum class BridgeOutcome { Working, Finished, Cancelled, Failed, Ended };
BridgeOutcome OutcomeOfStatus(const QString& done);

// The message of a failure status "91" to "97", its "***" replaced as the
// status asks (from the bridge's "Error", or "Path" when the language was not
// found). Empty for any other status.
QString BridgeFailureMessage(const QString& done, const QString& error, const QString& path);
// True when the message of that status shows the bridge's "Error".
bool FailureShowsErrorText(const QString& done);

// The failure of a bridge that ended without a final status: the program's
// name and how it ended (its exit code, or the signal that ended it), or the
// settings file that did not take its end values, as the bridge saw.
QString BridgeEndedMessage(const QString& programName, bool crashed, int exitCode);

// Slot 85 for a bridge that could not be started.
QString BridgeStartFailureMessage(int errorNumber, const QString& description, const QString& programPath);
