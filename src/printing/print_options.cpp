/*
 * Turns the print options into what the printing routines use: numbers from the typed boxes, a
 * one-line code of the options for the log, and card letters in a national card set. The number
 * accessors share one lenient parser, while the log line writes the typed texts untouched. Nothing
 * here keeps state, so the functions can be called in any order.
 */
#include "printing/print_options.h"

#include <array>

int NumberBoxValue(const QString& text)
{
    int value = 0;
    // Nine digits at most keep the result within 999999999, so it cannot overflow an int; a tenth
    // digit is dropped, not refused. "12a" gives 12, while "-5" and " 7" give 0 because their
    // first character ends the loop.
    for (qsizetype i = 0; i < text.size() && i < 9; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

int PrintOptions::FromBoard() const { return NumberBoxValue(fromText); }
int PrintOptions::ToBoard() const { return NumberBoxValue(toText); }
int PrintOptions::Copies() const { return NumberBoxValue(copiesText); }
int PrintOptions::FirstNsPair() const { return NumberBoxValue(nsOffsetText); }

QString PrintParametersLine(const PrintOptions& o)
{
    const auto digit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // With the default options the line reads "  Print parameters: 0,0,1,1,1  0,0,1,1,0  1,1,1".
    QString line = QStringLiteral("  Print parameters: ");
    line += digit(o.tenAsTen);
    line += QLatin1Char(',') + QString::number(static_cast<int>(o.statistics));
    line += QLatin1Char(',') + digit(o.colour);
    line += QLatin1Char(',') + digit(o.analysis);
    line += QLatin1Char(',') + digit(o.hcp);
    const int perPageCode = o.boardsPerPage == 10 ? 0 : o.boardsPerPage == 12 ? 1 : o.boardsPerPage == 15 ? 2 : 3;
    line += QStringLiteral("  ") + QString::number(perPageCode);
    line += QLatin1Char(',') + digit(o.printNsPairs);
    line += QLatin1Char(',') + digit(o.printBoards);
    line += QLatin1Char(',') + o.nsOffsetText;
    line += QLatin1Char(',') + QString::number(o.nationalSet >= 0 && o.nationalSet <= 5 ? o.nationalSet : 6);
    line += QStringLiteral("  ") + o.fromText;
    line += QLatin1Char(',') + o.toText;
    line += QLatin1Char(',') + o.copiesText;
    return line;
}

namespace {

// The honours A K Q J T of each national card set.
struct NationalHonours {
    const char* ace;
    const char* king;
    const char* queen;
    const char* jack;
    const char* ten;
};

constexpr std::array<NationalHonours, 7> NationalSets{{
    {"A", "K", "Q", "J", "T"},   // Standard
    {"A", "R", "D", "V", "X"},   // French
    {"1", "R", "D", "V", "X"},   // French with 1 for the ace
    {"A", "K", "D", "B", "Z"},   // German
    {"A", "H", "V", "B", "T"},   // Dutch
    {"E", "K", "D", "B", "T"},   // Danish
    {"E", "K", "D", "Kn", "T"},  // Swedish
}};

}  // namespace

QString NationalCardLetter(const PrintOptions& options, QChar rankLetter)
{
    // Tested before the set is looked up, so "10" also replaces the X or Z of a national set.
    if (rankLetter == QLatin1Char('T') && options.tenAsTen) return QStringLiteral("10");
    // A set outside 0 to 6 falls back to row 0, which keeps the index inside the table.
    const int set = options.nationalSet >= 0 && options.nationalSet < 7 ? options.nationalSet : 0;
    const NationalHonours& honours = NationalSets[static_cast<std::size_t>(set)];
    switch (rankLetter.unicode()) {
    case 'A': return QString::fromLatin1(honours.ace);
    case 'K': return QString::fromLatin1(honours.king);
    case 'Q': return QString::fromLatin1(honours.queen);
    case 'J': return QString::fromLatin1(honours.jack);
    case 'T': return QString::fromLatin1(honours.ten);
    default: return QString(rankLetter);
    }
}
