#pragma once
// Deals and board sets for the history and similarity tests.
#include "../support/file_bytes.h"
#include "core/board.h"
#include "core/board_set.h"
#include "core/history.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

// A complete random deal with its statistics.
inline BoardRecord RandomDeal(std::mt19937& random, int boardNumber)
{
    std::array<int, 52> cards;
    std::iota(cards.begin(), cards.end(), 1);
    std::shuffle(cards.begin(), cards.end(), random);
    BoardRecord board;
    board.BoardNumber = std::int16_t(boardNumber);
    for (int i = 0; i < 52; ++i) board.Holder[cards[i]] = std::uint8_t(i / 13 + 1);
    ComputeBoardStats(board);
    return board;
}

// The same deal with every hand moved `seats` seats clockwise (N's cards to E
// for one seat).
inline BoardRecord Rotated(BoardRecord board, int seats)
{
    for (int card = 1; card <= 52; ++card)
        if (board.Holder[card] >= 1 && board.Holder[card] <= 4)
            board.Holder[card] = std::uint8_t((board.Holder[card] - 1 + seats) % 4 + 1);
    ComputeBoardStats(board);
    return board;
}

// A deal from its four hands, each "spades.hearts.diamonds.clubs" in rank
// letters ("AKT5.Q32.KJ4.A98"), in the order North, East, South, West.
inline BoardRecord DealOfHands(const QStringList& hands)
{
    BoardRecord board;
    for (int hand = 1; hand <= 4; ++hand) {
        const QStringList suits = hands[hand - 1].split(QLatin1Char('.'));
        for (int suit = 1; suit <= 4; ++suit)
            for (QChar letter : suits[suit - 1])
                board.Holder[(suit - 1) * 13 + RankLetters.indexOf(letter) + 1] = static_cast<std::uint8_t>(hand);
    }
    ComputeBoardStats(board);
    return board;
}

// Deals of long suits: first a thirteen-card suit in every seat, four deals
// in which each seat takes each suit once; then ten-card suits, each seat
// with two voids, in the same turns.
inline std::vector<BoardRecord> LongSuitDeals()
{
    std::vector<BoardRecord> boards;
    const auto deal = [&](int turn, const QString& longSuit, const QString& rest) {
        QStringList hands;
        for (int hand = 0; hand < 4; ++hand) {
            QStringList suits{QString(), QString(), QString(), QString()};
            suits[(hand + turn) % 4] = longSuit;
            if (!rest.isEmpty()) suits[(hand + turn + 3) % 4] = rest;
            hands << suits.join(QLatin1Char('.'));
        }
        boards.push_back(DealOfHands(hands));
    };
    for (int turn = 0; turn < 4; ++turn) deal(turn, QStringLiteral("AKQJT98765432"), QString());
    for (int turn = 0; turn < 4; ++turn) deal(turn, QStringLiteral("AKQJT98765"), QStringLiteral("432"));
    return boards;
}

// Makes `boards` the current set, numbered from `first`.
inline void SetBoards(int first, const std::vector<BoardRecord>& boards)
{
    FirstBoard = std::int16_t(first);
    LastBoard = std::int16_t(first + int(boards.size()) - 1);
    for (std::size_t i = 0; i < boards.size(); ++i) {
        BoardSet[first + i] = boards[i];
        BoardSet[first + i].BoardNumber = std::int16_t(first + int(i));
    }
}

inline std::vector<BoardRecord> RandomDeals(std::mt19937& random, int count)
{
    std::vector<BoardRecord> boards;
    for (int n = 1; n <= count; ++n) boards.push_back(RandomDeal(random, n));
    return boards;
}

// Appends `count` random deals as a recorded set named `name`.
inline void AppendRandomSet(std::mt19937& random, const QString& name, int count)
{
    SetBoards(1, RandomDeals(random, count));
    AppendHistory(name);
}
