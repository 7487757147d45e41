#pragma once
// The deal in the middle of a score card, between y = 75 and y = 285 points:
// the four hands around the compass square, the double-dummy grid and the
// high-card points cross. Positions are points from the top-left corner of
// the printable area; the card's left edge is `cardLeft`.
#include <QColor>
#include <cstdint>

class TwipCanvas;
struct PrintOptions;

// The two colours of a score card that colour printing switches: blue and
// red with colour, both black without.
struct ScoreCardColours {
    QColor Accent;
    QColor Red;
};
ScoreCardColours ScoreCardColoursFor(bool colourPrinting);

struct ScoreCardDiagramParts {
    bool hands = true;     // the four hands
    bool analysis = true;  // the double-dummy grid
    bool hcp = true;       // the high-card points cross
    bool colour = true;    // the coloured fills
};

// Draws board `boardNumber` of the current set; the compass square is always
// drawn. Leaves the canvas's font and colour in any state.
void DrawScoreCardDiagram(TwipCanvas& canvas, const PrintOptions& options, std::int16_t boardNumber, double cardLeft,
                          const ScoreCardColours& colours, const ScoreCardDiagramParts& parts);
