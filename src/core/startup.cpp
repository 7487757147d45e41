/*
 * Builds the lookup tables that must exist before the first window and turns the program's
 * arguments into a file request and a log text. Both request functions end in RequestForPath,
 * which fills at most one of the two fields, so a missing path leaves both empty. The version text
 * depends on the build switches, which are read when it is built.
 */
#include "core/startup.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/messages.h"

#include <QDate>
#include <QDir>
#include <QStringList>

#include <bit>

std::array<std::uint8_t, 256> BoardCodeTable{};
QString ProgramVersion;
QString CommandLine;
std::uint8_t ClipartFull = 0;
std::uint8_t DateRequested = 0;
std::int16_t InnerSimilarityLimit = 13;
std::int16_t HistorySimilarityLimit = 13;

namespace {

FileRequest RequestForPath(const QString& path)
{
    FileRequest request;
    if (path.isEmpty()) return request;
    // The dot is not part of the test: "unit.adc" goes to firmwareFile, "unit.adc.txt" to
    // boardFile.
    if (path.endsWith(QStringLiteral("ADC"), Qt::CaseInsensitive))
        request.firmwareFile = path;
    else
        request.boardFile = path;
    return request;
}

}  // namespace

void BuildStartupTables()
{
    BuildMessages();
    InitBoardTables();
    BuildBoardCodeTable();
}

FileRequest RequestFromCommandLine(const QString& commandLine)
{
    const qsizetype open = commandLine.indexOf(u'"');
    if (open < 0) return {};
    const qsizetype close = commandLine.indexOf(u'"', open + 1);
    if (close < 0) return {};
    // For the text "ab" in quotes at the very start, open is 0 and close is 3, so two characters
    // from position 1 are taken.
    return RequestForPath(commandLine.mid(open + 1, close - open - 1));
}

QString CommandLineFromArguments(const QStringList& arguments)
{
    QStringList quoted;
    for (qsizetype i = 1; i < arguments.size(); ++i) quoted << u'"' + arguments[i] + u'"';
    return quoted.join(u' ');
}

FileRequest RequestFromArguments(const QStringList& arguments, const QString& startFolder)
{
    // Gives an empty string when there is no argument 1, which ends as an empty request.
    QString path = arguments.value(1);
    // Start-up moves into the data folder and a second start hands the path
    // to a program running elsewhere: both need it whole.
    if (!path.isEmpty() && QDir::isRelativePath(path)) path = QDir(startFolder).absoluteFilePath(path);
    return RequestForPath(path);
}

QString BuildProgramVersion(int major, int minor)
{
    QString version = QStringLiteral("%1.%2").arg(major).arg(minor);
    if (ServiceLevel == 2)
        version += QStringLiteral(" Advance Service");
    else if (ServiceLevel == 1)
        version += QStringLiteral(" Service ");
    if (SortEnabled == 1) version += QStringLiteral(" with Sort 1.0 ");
    if (PokerEnabled == 1) version += QStringLiteral(" with Poker 1.5 ");
    return version;
}

void BuildBoardCodeTable()
{
    BoardCodeTable.fill(0);
    // Counts up before each store, so 0x0F gets 1, 0x17 gets 2 and 0xF0, the last byte with four
    // bits set, gets 70.
    std::uint8_t board = 0;
    for (unsigned code = 0; code < 256; ++code)
        if (std::popcount(code) == 4) BoardCodeTable[code] = ++board;
}

// Negative before 2008; 1 January 2009 gives 366, as 2008 is a leap year.
int DaysSince2008(const QDate& today) { return static_cast<int>(QDate(2008, 1, 1).daysTo(today)); }

void ResetStartupValues()
{
    ProgramVersion.clear();
    CommandLine.clear();
    ClipartFull = 0;
    DateRequested = 0;
    InnerSimilarityLimit = 13;
    HistorySimilarityLimit = 13;
}
