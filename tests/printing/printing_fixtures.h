#pragma once
// Small board sets for the printing tests: deals written hand by hand.
#include "core/board.h"
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "printing/print_options.h"

#include <QStringList>
#include <vector>

// Two boards: board 1 not analysed, board 2 analysed, with a void of West
// and of South in spades; the records name dealer West and vulnerability All,
// which the printouts do not use.
inline void MakeTwoBoardSet()
{
    BoardRecord one = DealOfHands({QStringLiteral("AKT5.Q32.KJ4.A98"), QStringLiteral("QJ9.AK54.32.QT76"),
                                   QStringLiteral("8764.JT9.AQT9.K2"), QStringLiteral("32.876.8765.J543")});
    BoardRecord two = DealOfHands({QStringLiteral("AKQJT98765.A.2.2"), QStringLiteral("432.KQ.AKQ.T9876"),
                                   QStringLiteral(".JT98765.43.AKQJ"), QStringLiteral(".432.JT98765.543")});
    // Tricks above six by declarer N E S W, strains NT S H D C.
    const std::array<std::uint8_t, 20> tricks{3, 6, 0, 0, 0, 0, 0, 0, 2, 1, 3, 7, 4, 0, 0, 0, 0, 0, 2, 1};
    std::copy(tricks.begin(), tricks.end(), two.DdTricks.begin());
    for (BoardRecord* board : {&one, &two}) {
        board->Dealer = 4;
        board->Vulnerability = 4;
    }
    FirstBoard = 1;
    LastBoard = 2;
    BoardSet[1] = one;
    BoardSet[1].BoardNumber = 1;
    BoardSet[2] = two;
    BoardSet[2].BoardNumber = 2;
}

inline PrintOptions OptionsForBoards(int from, int to)
{
    PrintOptions options;
    options.fromText = QString::number(from);
    options.toText = QString::number(to);
    options.header = QStringLiteral("Club Night Riverside");
    return options;
}
