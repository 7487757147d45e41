#pragma once
// Cards, hands and boards: the board record, the tables built once at
// start-up, and the small computations on one board.
//
// Coding used everywhere (files included):
//   suits 1 spades, 2 hearts, 3 diamonds, 4 clubs;
//   rank index 1..13 in the order "AKQJT98765432";
//   card 1..52 = (suit - 1) * 13 + rank index;
//   hands 1 North, 2 East, 3 South, 4 West (0: no hand);
//   vulnerability 1 None, 2 NS, 3 EW, 4 All.
#include <QString>
#include <array>
#include <cstdint>

struct BoardRecord {
    std::int16_t BoardNumber = 0;
    std::array<std::uint8_t, 53> Holder{};  // by card 1..52: 0 none, 1..4 hand
    // Per hand 1..4; element 0 is not maintained.
    std::array<std::uint8_t, 5> CardCount{};
    std::array<std::uint8_t, 5> ShapeIndex{};  // 1..39 for a 13-card hand, else 0
    std::array<std::uint8_t, 5> Hcp{};
    std::array<std::uint8_t, 5> DistPoints{};  // 13-card hands only
    std::uint8_t Status = 0;                   // 0 empty, 1 partial, 2 complete
    std::uint8_t Dealer = 0;                   // 0 = default of the board number
    std::uint8_t Vulnerability = 0;            // 0 = default of the board number
    // Index (declarer - 1) * 5 + denomination (0 NT, 1 S, 2 H, 3 D, 4 C):
    // tricks above six, 0 when fewer than seven. All zero: not analysed.
    std::array<std::uint8_t, 21> DdTricks{};
    std::array<std::uint8_t, 16> DealId{};  // hash generator's deal id

    bool operator==(const BoardRecord&) const = default;
};

inline const BoardRecord EmptyBoard{};

constexpr int ShapeTableCapacity = 40;

// Tables built by InitBoardTables, read-only afterwards.
extern QString RankLetters;  // "AKQJT98765432", positions 1..13 as rank index
extern QString SuitGlyphs;   // codes 6, 3, 4, 5: the OEM suit characters
extern QString SuitSymbols;  // codes 170, 169, 168, 167: the Symbol-font suits
extern std::array<std::uint8_t, 53> CardRankChar;
extern std::array<std::uint8_t, 53> CardSuit;
extern std::array<std::uint8_t, 53> CardHcp;
extern std::array<QString, 5> HandNames;
extern std::array<QString, 5> VulNames;
extern std::array<QString, 5> VulLongNames;
extern std::array<std::uint8_t, 5> HandToMachine;  // hand -> pocket
extern std::array<std::uint8_t, 5> MachineToHand;  // pocket -> hand
extern std::array<QString, ShapeTableCapacity + 1> ShapeNames;
extern std::array<float, ShapeTableCapacity + 1> ShapeFrequency;
extern std::int16_t ShapePatternCount;

// [hand][suit][0] = count of the suit, [1..count] its cards ascending;
// [hand][0][0] = the hand's high-card points.
extern std::uint8_t HandLayout[5][5][14];

void InitBoardTables();
void AddShape(const QString& pattern, float frequency);
std::int16_t FindShape(const QString& pattern);

QString CardName(int card);
// The same text with the suit glyph codes of SuitGlyphs as the symbols
// ♠ ♥ ♦ ♣, as screens show them.
QString SuitGlyphsAsSymbols(QString text);
// The symbol ♠ ♥ ♦ or ♣ of suit 1..4, as screens show it.
QChar ScreenSuitSymbol(int suit);
std::uint8_t DefaultDealer(std::int16_t boardNumber);
std::uint8_t DefaultVulnerability(std::int16_t boardNumber);
std::uint8_t EffectiveDealer(const BoardRecord& board, std::int16_t boardNumber);
std::uint8_t EffectiveVulnerability(const BoardRecord& board, std::int16_t boardNumber);

// 0: some card has another holder; 1: holders agree but number, dealer or
// vulnerability differ; 2: all of these agree.
std::uint8_t BoardsEqual(const BoardRecord& a, const BoardRecord& b);

// Recomputes the derived fields and returns the number of 13-card hands.
std::uint8_t ComputeBoardStats(BoardRecord& board);
void BuildHandLayout(std::int16_t boardNumber);
QString GetHandShape(const BoardRecord& board, int hand);
