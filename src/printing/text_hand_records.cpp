/*
 * Builds the hand records as a list of lines in memory, turns them into bytes and writes them to a
 * file the user picks. The columns are made purely by counting characters, so the widths in the
 * different lines depend on each other. PrintHandRecordsToText drives the steps: it asks for the
 * path, builds and checks the lines, and only then touches the file.
 */
#include "printing/text_hand_records.h"

#include "core/board_set.h"
#include "core/file_failure.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/settings_sections.h"
#include "core/text_files.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "printer/printer.h"
#include "printer/printer_setup.h"
#include "printing/card_letters.h"
#include "printing/print_options.h"

#include <algorithm>
#include <array>

namespace {

// Indexed directly by suit number 1 to 4, spades first; entry 0 is an empty filler.
constexpr std::array<QLatin1StringView, 5> SuitMarks{QLatin1StringView(), QLatin1StringView("S-"),
                                                     QLatin1StringView("H-"), QLatin1StringView("D-"),
                                                     QLatin1StringView("C-")};

// `text` cut or filled with blanks to exactly `width` characters.
QString Fit(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

QString Blanks(int count) { return QString(count, QLatin1Char(' ')); }

// A line of North or South: the suit mark at column 15, the cards after it.
QString CentreHandLine(const PrintOptions& options, int hand, int suit)
{
    return Blanks(14) + SuitMarks[static_cast<std::size_t>(suit)] + SuitCardsText(options, hand, suit);
}

bool HasAnalysis(const BoardRecord& board)
{
    // Four declarers times five strains give the 20 entries looked at. A board whose entries are
    // all 0 counts as not analysed and gets no table.
    return std::any_of(board.DdTricks.begin(), board.DdTricks.begin() + 20, [](std::uint8_t b) { return b != 0; });
}

// One declarer's row of the makeable contracts: clubs, diamonds, hearts,
// spades, no trump, four characters each.
QString AnalysisRow(const BoardRecord& board, QChar letter, int declarer)
{
    // Five characters in all, so the first figure stands in column 6, under the C of the title
    // line.
    QString row = QLatin1Char(' ') + QString(letter) + Blanks(3);
    for (int strain : {4, 3, 2, 1, 0}) {
        // Each declarer has five entries in a row, no trump first and clubs last, which is why the
        // loop counts down. East (2) in hearts (2) reads entry (2 - 1) * 5 + 2 = 7.
        const int tricks = board.DdTricks[static_cast<std::size_t>((declarer - 1) * 5 + strain)];
        row += tricks == 0 ? QStringLiteral("-   ") : QString::number(tricks) + Blanks(3);
    }
    return row;
}

void AppendBoardBlock(const PrintOptions& options, int boardNumber, QStringList& lines)
{
    const auto number = static_cast<std::int16_t>(boardNumber);
    // SuitCardsText is given a hand and a suit but no board, so the board has to be laid out here
    // before any card line is built.
    BuildHandLayout(number);
    const BoardRecord& board = BoardSet[static_cast<std::size_t>(boardNumber)];
    constexpr int North = 1, East = 2, South = 3, West = 4;

    lines << QString();
    // "BD:", three places for the number and 8 blanks make 14 characters, which puts the spade
    // mark in column 15 like the marks of CentreHandLine. Filling to 32 starts the dealer, and the
    // vulnerability on the next line, in column 33.
    lines << Fit(QStringLiteral("BD:") + QString::number(boardNumber).rightJustified(3) + Blanks(8) + SuitMarks[1] +
                     SuitCardsText(options, North, 1),
                 32) +
                 QStringLiteral("Dlr: ") + HandNames[DefaultDealer(number)].left(1);
    lines << Fit(CentreHandLine(options, North, 2), 32) + QStringLiteral("Vul: ") +
                 VulLongNames[DefaultVulnerability(number)];
    lines << CentreHandLine(options, North, 3);
    lines << CentreHandLine(options, North, 4);
    for (int suit = 1; suit <= 4; ++suit) {
        const QLatin1StringView mark = SuitMarks[static_cast<std::size_t>(suit)];
        // West is cut or filled to 23 characters, so East's mark stands in column 24 however many
        // cards West holds.
        lines << Fit(mark + SuitCardsText(options, West, suit), 23) + mark + SuitCardsText(options, East, suit);
    }
    for (int suit = 1; suit <= 4; ++suit) lines << CentreHandLine(options, South, suit);
    lines << QString();
    if (options.analysis && HasAnalysis(board)) {
        lines << QStringLiteral("<-Makeable contracts->");
        lines << QStringLiteral("     C   D   H   S  NT");
        lines << QStringLiteral("     =   =   =   =  ==");
        lines << AnalysisRow(board, QLatin1Char('N'), North);
        lines << AnalysisRow(board, QLatin1Char('S'), South);
        lines << AnalysisRow(board, QLatin1Char('E'), East);
        lines << AnalysisRow(board, QLatin1Char('W'), West);
    }
    lines << QString(41, QLatin1Char('='));
}

}  // namespace

QStringList HandRecordTextLines(const PrintOptions& options, int first, int last)
{
    QStringList lines;
    lines << QString();
    // The widths add up to 9 + 14 + 7 + 11 = 41 characters, the length of the rule that closes
    // each board; a longer header or date is cut.
    lines << QStringLiteral("Session: ") + Fit(options.header, 14) + QStringLiteral(" Date: ") + Fit(EventDate, 11);
    // Board numbers outside the valid range are skipped, and a range with first above last leaves
    // just the heading.
    for (int board = std::max(first, 0); board <= std::min(last, static_cast<int>(MaxBoardNumber)); ++board)
        AppendBoardBlock(options, board, lines);
    // Padding comes last, over the finished list, so the block code need not care about it and the
    // empty lines are filled too.
    for (QString& line : lines) PadLine60(line);
    return lines;
}

QByteArray HandRecordTextBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) bytes += SingleByteText(line) + "\r\n";
    return bytes;
}

void PrintHandRecordsToText(const PrintOptions& options)
{
    const int first = options.FromBoard();
    const int last = options.ToBoard();
    WriteLogLine(PrintParametersLine(options));
    WriteLogLine(QStringLiteral("   Header: ") + options.header);

    FileDialogRequest request;
    request.title = QStringLiteral("Print to the Text File");
    request.folder = GetSetting(InitSettingsSection, QStringLiteral("Init_directory"), DataFolderPath());
    request.fileName = BoardSetPrintName() + QStringLiteral(".txt");
    request.filters = {QStringLiteral("txt (*.txt)")};
    const FileDialogAnswer answer = CurrentPrompts().SaveFile(request);
    if (!answer.accepted) {
        ShowStatus(QStringLiteral("Print"));
        return;
    }
    WriteLogLine(QStringLiteral("   Print hands to: ") + answer.path);

    // All text is built and checked before the write, so a refusal here leaves the chosen file as
    // it was.
    const QStringList lines = HandRecordTextLines(options, first, last);
    if (!SingleByteTextAccepted(lines, request.title)) {
        ShowStatus(QStringLiteral("Print"));
        return;
    }
    // The file appears whole or not at all: a failed write leaves what was there before.
    FileFailure failure;
    // Success returns without touching the status line; the lines below run only after a failed
    // write.
    if (ReplaceFile(answer.path, HandRecordTextBytes(lines), &failure)) return;
    ShowPrintFailureMessage({failure.number, DescriptionWithFile(failure)});
    ShowStatus(QStringLiteral("Print"));
}
