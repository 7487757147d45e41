/*
 * Builds the card text of the printouts: SuitCardsText walks one suit of HandLayout,
 * PrintedRankOfCard turns each card number into its letters, and numbers out of range give an
 * empty string.
 */
#include "printing/card_letters.h"

#include "core/board.h"
#include "printing/print_options.h"

QString PrintedRankOfCard(const PrintOptions& options, int card)
{
    if (card < 1 || card > 52) return {};
    return NationalCardLetter(options, QLatin1Char(static_cast<char>(CardRankChar[static_cast<std::size_t>(card)])));
}

QString SuitCardsText(const PrintOptions& options, int hand, int suit)
{
    QString text;
    if (hand < 1 || hand > 4 || suit < 1 || suit > 4) return text;
    // Slot 0 holds the count; the cards follow from slot 1.
    const int count = HandLayout[hand][suit][0];
    for (int position = 1; position <= count && position <= 13; ++position) {
        text += PrintedRankOfCard(options, HandLayout[hand][suit][position]);
    }
    return text;
}

void PadLine60(QString& line)
{
    if (line.size() < 60) line += QString(60 - line.size(), QLatin1Char(' '));
}
