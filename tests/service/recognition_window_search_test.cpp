// The arithmetic of the automatic window set-up: the scan's path over the
// picture for each card-index size, the centring on a symbol box, the
// progress and the y maxima a tall card asks for.
#include "service/recognition_window_search.h"

#include "machine_screens/card_options.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Every place the scan tries, seed first, until it stops.
std::vector<std::pair<int, int>> ScanPath(int cardIndex, std::int16_t& rows)
{
    SetupWindow window = SeedWindow(cardIndex);
    rows = 0;
    // The seed goes in by hand because NextScanPlace yields only the places after it.
    std::vector<std::pair<int, int>> places{{window.positionX, window.positionY}};
    while (NextScanPlace(window, rows, cardIndex)) places.emplace_back(window.positionX, window.positionY);
    // Running out of places must leave the window where ScanFailed reports it, so an exhausted
    // scan is not taken for a find.
    EXPECT_TRUE(ScanFailed(window)) << cardIndex;
    return places;
}

TEST(WindowScan, EachIndexScansItsRowsAndFailsAtTheEnd)
{
    const struct {
        int cardIndex;
        int firstY;
        // The counts fit rows 10 apart from firstY down to 20: (110 - 20) / 10 + 1 = 10, and from
        // 130 it is 12. The large index keeps its single row at 22.
        int rows;
    } cases[] = {{StandardIndex, 110, 10}, {SmallIndex, 130, 12}, {LargeIndex, 22, 1}};
    for (const auto& c : cases) {
        std::int16_t rows = 0;
        const auto places = ScanPath(c.cardIndex, rows);
        // Each row has 23 places, as x from 20 to 240 in tens gives. This is an ASSERT because
        // places[22] below would read past a shorter path.
        ASSERT_EQ(places.size(), static_cast<std::size_t>(23 * c.rows)) << c.cardIndex;
        EXPECT_EQ(places.front(), std::make_pair(20, c.firstY));
        EXPECT_EQ(places[22], std::make_pair(240, c.firstY));
        EXPECT_EQ(places.back().first, 240);
        EXPECT_EQ(places.back().second, c.cardIndex == LargeIndex ? 22 : 20);
        // The count goes up when the scan moves to a new row, so ten rows end at 9.
        EXPECT_EQ(rows, c.rows - 1);
    }
}

TEST(WindowScan, ProgressFollowsThePlaceAndRow)
{
    // The values fit (x - 20 + 220 * rows) / 48, rounded half to even and held at 100. For 30 in
    // row 9 that is 1990 / 48 = 41.46, so 41; row 30 would give 142 and shows 100.
    const struct {
        int x;
        int rows;
        int progress;
    } cases[] = {{20, 0, 0},  {44, 0, 0},    {140, 0, 2},   {236, 0, 4} /* 4.5 to even */, {240, 0, 5}, {20, 1, 5},
                 {30, 9, 41}, {240, 11, 55}, {240, 30, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(ScanProgress({static_cast<std::int16_t>(c.x), 50, 66, 60}, static_cast<std::int16_t>(c.rows)),
                  c.progress)
            << c.x << "," << c.rows;
}

TEST(WindowScan, CentringMovesTheWindowOntoTheSymbol)
{
    // The cases fit three sums, with divisions cut toward zero: x + 64 - quarter point, y + 20 -
    // top, and start y = top + two thirds of the height. For the reversed edges 90 and 40 the
    // quarter is -12, the point 78 and x 86; the height -190 gives -126, so start y is 200 - 126 =
    // 74.
    const struct {
        int cardIndex;
        SetupWindow window;
        SetupBox symbol;
        SetupWindow centred;
    } cases[] = {
        // Quarter point 30 + 7 = 37: x rises by 27; top 10: y rises by 10; start y 10 + 40.
        {StandardIndex, {100, 60, 66, 60}, {30, 61, 10, 70}, {127, 70, 66, 50}},
        {SmallIndex, {100, 60, 66, 60}, {30, 61, 10, 70}, {127, 70, 66, 50}},
        {LargeIndex, {100, 22, 66, 60}, {30, 61, 10, 70}, {127, 22, 66, 50}},
        // The row stays within the index's limits.
        {StandardIndex, {20, 110, 66, 60}, {40, 90, 0, 70}, {32, 113, 66, 46}},
        {SmallIndex, {20, 130, 66, 60}, {40, 90, 0, 70}, {32, 137, 66, 46}},
        {StandardIndex, {20, 20, 66, 60}, {40, 90, 60, 120}, {32, 22, 66, 100}},
        // Across: never 0 or less, never past the command byte.
        {StandardIndex, {20, 60, 66, 60}, {120, 127, 20, 90}, {1, 60, 66, 66}},
        {StandardIndex, {240, 60, 66, 60}, {0, 4, 20, 90}, {255, 60, 66, 66}},
        // Edges the wrong way round stay within the fields.
        {StandardIndex, {100, 60, 66, 60}, {90, 40, 200, 10}, {86, 22, 66, 74}},
    };
    for (const auto& c : cases) {
        const SetupWindow got = CenteredWindow(c.window, c.symbol, c.cardIndex);
        EXPECT_EQ(got.positionX, c.centred.positionX) << c.window.positionX << "," << c.symbol.left;
        EXPECT_EQ(got.positionY, c.centred.positionY) << c.window.positionY << "," << c.symbol.top;
        // Start x comes back as it went in, 66 in each case.
        EXPECT_EQ(got.startX, c.centred.startX);
        EXPECT_EQ(got.startY, c.centred.startY) << c.symbol.top << "," << c.symbol.bottom;
    }
}

TEST(WindowScan, FoundWindowPastTheRowFails)
{
    // The limits themselves fail: x 240 and y 20 are places the scan still tries, yet a window
    // there counts as not found.
    EXPECT_TRUE(ScanFailed({240, 60, 66, 60}));
    EXPECT_TRUE(ScanFailed({100, 20, 66, 60}));
    EXPECT_FALSE(ScanFailed({239, 21, 66, 60}));
}

TEST(WindowScan, TallCardRaisesTheMaximaOnlyWhereTheyAreLow)
{
    // The boxes differ only in their bottom edge, 80 against 90 and 160 against 166; one tall box
    // is enough to ask for higher maxima.
    const SetupBox short_symbol{0, 0, 10, 80}, tall_symbol{0, 0, 10, 90};
    const SetupBox short_suit{0, 0, 100, 160}, tall_suit{0, 0, 100, 166};
    const struct {
        int cardIndex;
        SetupBox symbol, suit;
        int symbolBefore, suitBefore;
        // A symbol maximum of 90 is shown as it is with 0 as its after value, while one of exactly
        // 86 comes back as 86 when the suit's 75 is too low.
        MaximaAdvice advice;
    } cases[] = {
        {StandardIndex, short_symbol, short_suit, 50, 50, {}},
        {StandardIndex, tall_symbol, short_suit, 90, 70, {true, 90, 76, 0, 76}},
        {StandardIndex, short_symbol, tall_suit, 50, 50, {true, 86, 76, 86, 76}},
        {StandardIndex, tall_symbol, tall_suit, 86, 76, {}},
        {StandardIndex, tall_symbol, tall_suit, 86, 75, {true, 86, 76, 86, 76}},
        {LargeIndex, tall_symbol, tall_suit, 50, 50, {}},
        {SmallIndex, tall_symbol, tall_suit, 50, 50, {}},
    };
    for (const auto& c : cases) {
        const MaximaAdvice got = AdviseMaxima(c.symbol, c.suit, static_cast<std::uint8_t>(c.symbolBefore),
                                              static_cast<std::uint8_t>(c.suitBefore), c.cardIndex);
        // The numbers are compared even when nothing is shown, so they must then equal those of an
        // empty MaximaAdvice.
        EXPECT_EQ(got.show, c.advice.show) << c.symbolBefore << "," << c.suitBefore;
        EXPECT_EQ(got.symbolShown, c.advice.symbolShown);
        EXPECT_EQ(got.suitShown, c.advice.suitShown);
        EXPECT_EQ(got.symbolAfter, c.advice.symbolAfter);
        EXPECT_EQ(got.suitAfter, c.advice.suitAfter);
    }
}

}  // namespace
