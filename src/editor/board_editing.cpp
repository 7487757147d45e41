/*
 * Edits and describes one BoardRecord through its Holder array, where a card from 1 to 52 has its
 * hand 1 to 4, or 0 when no hand holds it. A card has a single entry, so giving it to one hand
 * takes it from any other. The functions that move cards leave the counts and points of the record
 * alone; the caller runs ComputeBoardStats afterwards.
 */
#include "editor/board_editing.h"

#include "core/log.h"

namespace {

// Suit and rank both count from 1, so suit 2 rank 1 is card 14.
int CardOf(int suit, int rank) { return (suit - 1) * 13 + rank; }

QString LettersHeldBy(const BoardRecord& board, int suit, int holder)
{
    QString text;
    for (int rank = 1; rank <= 13; ++rank) {
        const int card = CardOf(suit, rank);
        if (board.Holder[card] == holder) text += QLatin1Char(static_cast<char>(CardRankChar[card]));
    }
    return text;
}

}  // namespace

QString HoldingText(const BoardRecord& board, int box) { return LettersHeldBy(board, SuitOfBox(box), HandOfBox(box)); }

QString SpareCardsText(const BoardRecord& board, int suit) { return LettersHeldBy(board, suit, 0); }

void SetHolding(BoardRecord& board, int box, const QString& text)
{
    const int hand = HandOfBox(box);
    const int suit = SuitOfBox(box);
    // The old cards are released first, so a letter deleted from the text leaves its card without
    // a hand.
    for (int rank = 1; rank <= 13; ++rank) {
        if (board.Holder[CardOf(suit, rank)] == hand) board.Holder[CardOf(suit, rank)] = 0;
    }
    for (QChar letter : text.trimmed().toUpper()) {
        const qsizetype position = RankLetters.indexOf(letter);
        if (position >= 0) board.Holder[CardOf(suit, static_cast<int>(position) + 1)] = static_cast<std::uint8_t>(hand);
    }
}

void SwapHands(BoardRecord& board, int a, int b)
{
    for (int card = 1; card <= 52; ++card) {
        if (board.Holder[card] == a)
            board.Holder[card] = static_cast<std::uint8_t>(b);
        else if (board.Holder[card] == b)
            board.Holder[card] = static_cast<std::uint8_t>(a);
    }
}

void RotateHands(BoardRecord& board, int k)
{
    for (int card = 1; card <= 52; ++card) {
        const int hand = board.Holder[card];
        // With k 3, hand 1 becomes (0 + 3) % 4 + 1 = 4. Unheld cards stay 0, which the formula
        // would otherwise turn into a hand.
        if (hand != 0) board.Holder[card] = static_cast<std::uint8_t>((hand - 1 + k) % 4 + 1);
    }
}

void ApplySwapButton(BoardRecord& board, int k)
{
    // Hand numbers, with 1 North, 2 East, 3 South and 4 West. A k outside 0..7 changes nothing.
    static constexpr int pairs[6][2] = {{1, 4}, {1, 2}, {2, 3}, {3, 4}, {1, 3}, {2, 4}};
    if (k >= 0 && k < 6)
        SwapHands(board, pairs[k][0], pairs[k][1]);
    else if (k == 6)
        RotateHands(board, 1);
    else if (k == 7)
        RotateHands(board, 3);
}

void FillUnheldCards(BoardRecord& board, const std::array<std::uint8_t, 53>& deck)
{
    std::array<int, 5> count{};
    for (int card = 1; card <= 52; ++card) {
        if (board.Holder[card] >= 1 && board.Holder[card] <= 4) ++count[board.Holder[card]];
    }
    int hand = 1;
    for (int i = 1; i <= 52; ++i) {
        const int card = deck[i];
        // Skipped deck entries do not use up a hand's turn.
        if (card < 1 || card > 52 || board.Holder[card] != 0) continue;
        // While a card is unheld the hands have at most 51 cards together, so one of four tries
        // finds room. If North is full on its turn, East takes the card and South is next.
        for (int tries = 0; tries < 4; ++tries) {
            const int tried = hand;
            hand = hand % 4 + 1;
            if (count[tried] < 13) {
                board.Holder[card] = static_cast<std::uint8_t>(tried);
                ++count[tried];
                break;
            }
        }
    }
}

QString ClipboardText(const BoardRecord& board)
{
    static const char* const prefixes[] = {"", "N: ", "E: ", "S: ", "W: "};
    QString text;
    for (int hand = 1; hand <= 4; ++hand)
        text += QLatin1String(prefixes[hand]) + HandToText(board, hand) + QStringLiteral("\r\n");
    return text;
}

// Adding 4 goes to the next hand, and the mask drops the suit and wraps: box 5 gives 8, box 14
// gives 0.
int SuitBoxAfterEnter(int activeBox) { return (activeBox + 4) & 12; }

bool HasHeldCard(const BoardRecord& board)
{
    for (int card = 1; card <= 52; ++card) {
        if (board.Holder[card] != 0) return true;
    }
    return false;
}

bool HasUnheldCard(const BoardRecord& board)
{
    for (int card = 1; card <= 52; ++card) {
        if (board.Holder[card] == 0) return true;
    }
    return false;
}

bool CardsDiffer(const BoardRecord& a, const BoardRecord& b) { return BoardsEqual(a, b) == 0; }

bool FollowStoredAnalysis(BoardRecord& work, const BoardRecord& stored)
{
    // Only 2 counts as the same board, so equal cards with another dealer still differ here,
    // though not in CardsDiffer.
    const bool differ = BoardsEqual(work, stored) != 2;
    if (differ)
        work.DdTricks.fill(0);
    else
        work.DdTricks = stored.DdTricks;
    return differ;
}
