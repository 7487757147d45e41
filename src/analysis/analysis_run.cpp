/*
 * Prepares the run of a bridge program for one board and turns what the bridge leaves in the
 * settings store into table values, progress and messages. BridgeArguments and BridgeEnvironment
 * supply the start, the latter carrying a token from NewRunToken. ReadBridgeReport then fetches
 * the stored values, and ReportOfBridge lets them through only if they bear that token.
 * OutcomeOfStatus sorts the status, after which StoreAnalysisResult fills the board or a message
 * function explains the failure. Starting and watching the process is left to the caller.
 */
#include "analysis/analysis_run.h"

#include "bridges/common/deal_tokens.h"
#include "bridges/common/handoff_store.h"
#include "bridges/common/runner_link.h"
#include "bridges/common/solver_setup.h"
#include "core/board_set.h"
#include "core/messages.h"
#include "core/setting_writes.h"
#include "platform/host.h"
#include "platform/settings.h"
#include "platform/settings_file.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int ResultCount = 20;
// "Result" as a bridge leaves it without a table.
constexpr const char* NoResult = "00000000000000000000";

// Accepts ASCII digits only; -1 marks anything else, so callers can tell it from a real 0.
int DigitValue(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1; }

// Nearest whole number, halves to the even one.
double RoundHalfEven(double value) { return std::nearbyint(value); }

}  // namespace

QString ReadHandoffValue(const char* name, const QString& defaultValue)
{
    return GetSetting(QString::fromLatin1(handoff::Section), QString::fromLatin1(name), defaultValue);
}

bool WriteHandoffValue(const char* name, const QString& value)
{
    return SaveSetting(QString::fromLatin1(handoff::Section), QString::fromLatin1(name), value);
}

// Loads the store once, so that the five values belong to the same state of the file. If it cannot
// be loaded, the report reads as "not reported" with an all-zero table.
BridgeReport ReadBridgeReport()
{
    const settings_file::Values values =
        settings_file::Load(settings_file::StorePath()).value_or(settings_file::Sections{})[handoff::Section];
    auto value = [&values](const char* name, const char* missing) {
        const auto found = values.find(name);
        return QString::fromStdString(found == values.end() ? std::string(missing) : found->second);
    };
    return {value(handoff::DoneValue, handoff::NotReported), value(handoff::ResultValue, NoResult),
            value(handoff::ErrorValue, ""), value(handoff::PathValue, ""), value(handoff::RunTokenValue, "")};
}

// Values left by another run count as no report at all. An empty token matches nothing; otherwise
// a store without a token would pass for an answer.
BridgeReport ReportOfBridge(const BridgeReport& report, const QString& runToken)
{
    if (!runToken.isEmpty() && report.runToken == runToken) return report;
    return {QString::fromLatin1(handoff::NotReported), QString::fromLatin1(NoResult), {}, {}, {}};
}

QString NewRunToken()
{
    // Unique within this process by the count, across processes by the
    // process id and the random part.
    static std::uint64_t starts = 0;
    std::uint64_t random = 0;
    SystemRandomBytes(reinterpret_cast<std::uint8_t*>(&random), sizeof random);
    // For example 4711-3-00000000000000ff: process id, start count, and the random part padded to
    // 16 hex digits.
    return QStringLiteral("%1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++starts)
        .arg(random, 16, 16, QLatin1Char('0'));
}

QProcessEnvironment BridgeEnvironment(const QProcessEnvironment& inherited, const QString& runToken)
{
    QProcessEnvironment environment = inherited;
    const QString tunables = QStringLiteral("GLIBC_TUNABLES");
    // Built from the inherited value, which is empty if the variable is not set; the change is
    // made in the copy, not in the caller's environment.
    environment.insert(tunables,
                       QString::fromStdString(handoff::BridgeTunables(environment.value(tunables).toStdString())));
    environment.insert(QString::fromLatin1(handoff::RunnerProcessVariable),
                       QString::number(QCoreApplication::applicationPid()));
    environment.insert(QString::fromLatin1(handoff::RunTokenVariable), runToken);
    return environment;
}

// A real table cannot be all zeros, since a side that takes no trick leaves 13 to the other. All
// zeros can therefore stand for "not analysed".
bool BoardAnalysed(const BoardRecord& board)
{
    return std::any_of(board.DdTricks.begin(), board.DdTricks.begin() + ResultCount,
                       [](std::uint8_t value) { return value != 0; });
}

// Returns last + 1 when the rest is done: from 3 to 5, all analysed, gives 6. The range checks
// stand before BoardAnalysed so that BoardSet is not read outside its boards.
std::int16_t NextBoardToAnalyse(std::int16_t from, std::int16_t last)
{
    std::int16_t board = from;
    while (board <= last && board >= 0 && board <= MaxBoardNumber && BoardAnalysed(BoardSet[board])) ++board;
    return board;
}

std::optional<QStringList> BridgeArguments(const BoardRecord& board)
{
    std::array<int, 5> cards{};
    for (int card = 1; card <= 52; ++card) {
        const std::uint8_t hand = board.Holder[static_cast<std::size_t>(card)];
        if (hand >= 1 && hand <= 4) ++cards[hand];
    }
    // A card with a holder outside 1 to 4 was not counted, so it leaves some hand short and the
    // board is refused here, before any tokens are made.
    if (!std::all_of(cards.begin() + 1, cards.end(), [](int count) { return count == 13; })) return std::nullopt;
    QStringList arguments;
    for (const std::string& token : handoff::DealTokens(board.Holder)) arguments << QString::fromStdString(token);
    return arguments;
}

QString BridgeProgramPath(const QString& programFolder, std::uint8_t engine)
{
    return programFolder + (engine == 1 ? QStringLiteral("/evalone") : QStringLiteral("/evaltwo"));
}

// Two digits count 20 steps of 5 percent, five strains to a declarer: "23" gives (2 * 5 + 3) * 5 =
// 65. Codes that reach 100, such as the "99" of a finished run, are no progress and give no value.
std::optional<int> DeepFinesseProgress(const QString& done)
{
    if (done.size() != 2) return std::nullopt;
    const int declarer = DigitValue(done[0]);
    const int strains = DigitValue(done[1]);
    if (declarer < 0 || strains < 0) return std::nullopt;
    const int percent = (declarer * 5 + strains) * 5;
    if (percent >= 100) return std::nullopt;
    return percent;
}

// Estimates progress from the time the previous board took; the floor of 1 avoids a division by
// zero. With 100 ticks before, 100 ticks now show 55, 200 show 80 and 400 show 85; 100 is reached
// only at ten times the earlier time.
int DdsProgress(std::int32_t boardTicks, std::int32_t previousBoardTicks)
{
    const double previous = std::max<std::int32_t>(previousBoardTicks, 1);
    double percent = RoundHalfEven(boardTicks / previous * 100.0);
    // Slower and slower towards the end, so that a board slower than the last
    // one still moves.
    if (percent > 40) percent = RoundHalfEven((percent - 40) / 4 + 40);
    // Works on the value already slowed by the step above, not on the raw percentage.
    if (percent > 80) percent = RoundHalfEven((percent - 80) / 10 + 80);
    return static_cast<int>(std::min(percent, 100.0));
}

void StoreAnalysisResult(BoardRecord& board, const QString& result)
{
    for (int i = 0; i < ResultCount; ++i) {
        // Missing or non-digit places become 0 and surplus characters are ignored, so an empty
        // result clears the table and the board counts as not analysed.
        const int value = i < result.size() ? DigitValue(result[i]) : -1;
        board.DdTricks[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::max(value, 0));
    }
}

QString RunSecondsText(std::int32_t ticks)
{
    // Tenths of a second, rounded half up.
    const std::int64_t tenths = (static_cast<std::int64_t>(std::max(ticks, 0)) + 1) / 2;
    const std::int64_t whole = tenths / 10;
    return (whole == 0 ? QString() : QString::number(whole)) + QLatin1Char('.') + QString::number(tenths % 10);
}

BridgeOutcome OutcomeOfStatus(const QString& done)
{
    const std::string status = done.toStdString();
    // Tested first, because the last line takes every remaining status for a failure.
    if (!handoff::IsFinalStatus(status)) return BridgeOutcome::Working;
    if (status == handoff::Finished) return BridgeOutcome::Finished;
    if (status == handoff::Cancelled) return BridgeOutcome::Cancelled;
    return BridgeOutcome::Failed;
}

bool FailureShowsErrorText(const QString& done)
{
    const std::string status = done.toStdString();
    return status == handoff::LanguageRefused || status == handoff::BadLeadClass || status == handoff::EngineFailure ||
           status == handoff::LeadCountWrong;
}

// Gives an empty text for a status without a row, so callers can tell that there is nothing to
// show.
QString BridgeFailureMessage(const QString& done, const QString& error, const QString& path)
{
    struct Row {
        const char* status;
        MessageSlot slot;
    };
    static const Row rows[] = {
        {handoff::BadCommandLine, MsgAnalysisBadBoard},  {handoff::LibraryNotLoaded, MsgAnalysisDllNotFound},
        {handoff::EntryMissing, MsgAnalysisDllFunction}, {handoff::LanguageRefused, MsgAnalysisDllPath},
        {handoff::BadLeadClass, MsgAnalyzerError},       {handoff::EngineFailure, MsgAnalysisError},
        {handoff::LeadCountWrong, MsgAnalysisTricks},
    };
    for (const Row& row : rows) {
        if (done != QLatin1String(row.status)) continue;
        // A copy, so that filling in the placeholder leaves the shared message unchanged for the
        // next failure.
        QString text = Messages[row.slot];
        if (!FailureShowsErrorText(done)) return text;
        // In this one case the path from the report says more than the error text, so it takes the
        // placeholder.
        const bool languageMissing =
            done == QLatin1String(handoff::LanguageRefused) && error == QStringLiteral("Language not found");
        return text.replace(QStringLiteral("***"), languageMissing ? path : error);
    }
    return {};
}

QString BridgeStartFailureMessage(int errorNumber, const QString& description, const QString& programPath)
{
    QString text = Messages[MsgReinstall];
    text.replace(QStringLiteral("&&&"), QStringLiteral("Error: ") + QString::number(errorNumber));
    text.replace(QStringLiteral("###"), description);
    text.replace(QStringLiteral("***"), programPath + QLatin1Char(' '));
    return text;
}

// After a crash exitCode holds the signal number, not an exit code, which is why the stored-values
// check above the signal text asks for !crashed.
QString BridgeEndedMessage(const QString& programName, bool crashed, int exitCode)
{
    QString how = QStringLiteral("Exit code: %1").arg(exitCode);
    if (!crashed && exitCode == handoff::EndValuesNotStored)
        how = SettingsNotWrittenText(programName + QStringLiteral(" could not leave its results there"));
    if (crashed) {
        const char* description = ::sigdescr_np(exitCode);
        how = QStringLiteral("Ended by signal %1").arg(exitCode);
        // The description is null for an unknown signal; the number then stands alone.
        if (description) how += QStringLiteral(" (%1)").arg(QString::fromLatin1(description));
    }
    return QStringLiteral("The analysis program %1 ended without a result.\n").arg(programName) + how;
}
