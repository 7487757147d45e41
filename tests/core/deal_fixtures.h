#pragma once
// Deals and board sets for the history and similarity tests.
#include "core/board.h"
#include "core/board_set.h"
#include "core/history.h"

#include <QFile>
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

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Appends `count` random deals as a recorded set named `name`.
inline void AppendRandomSet(std::mt19937& random, const QString& name, int count)
{
    SetBoards(1, RandomDeals(random, count));
    AppendHistory(name);
}
