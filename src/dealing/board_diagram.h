#pragma once
// The dealing screen's board diagram: the four hands around the compass box,
// board number, copy, vulnerability, dealer and the double-dummy table, drawn
// into a picture the size of the screen's diagram box. Plain procedure: it
// reads the board set and the card tables and knows no window.
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct BoardDiagramInput {
    std::int16_t board = 0;
    bool showHands = false;  // hands, high-card points and the table
    bool showCopy = false;   // dealing with the copies controls shown
    std::int16_t copies = 0;
    std::int16_t copy = 1;
    int nationalSet = 0;  // 0 standard .. 6 Swedish
    // Per card in the machine's card order (1..52): 0 draws the card faded.
    const std::array<std::uint8_t, 57>* cardStatus = nullptr;
};

// The diagram is 7935 x 4215 twips, drawn at 15 twips per pixel.
constexpr int DiagramWidthTwips = 7935;
constexpr int DiagramHeightTwips = 4215;
constexpr int TwipsPerPixel = 15;

// The letter a national card set prints for rank index 1..13 ("Kn" for the
// Swedish jack).
QString NationalRankText(int nationalSet, int rankIndex);

// A text drawn into the diagram and its ink, in twips.
struct DiagramText {
    QString text;
    QRectF place;
};

// Draws board `input.board`; leaves the layout of that board in HandLayout.
// A hand whose cards would cross the compass box, the table, a text or the
// picture's edge is drawn smaller. `drawn`, when given, receives every text.
QPixmap DrawBoardDiagram(const BoardDiagramInput& input, std::vector<DiagramText>* drawn = nullptr);
