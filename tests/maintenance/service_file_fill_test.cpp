// The service file filled from the maintenance screen's values, without a window.
#include "maintenance/service_file_fill.h"

#include <gtest/gtest.h>

namespace {

// Each input gets a recognisable value, so a wrong index, a missed conversion or swapped picture
// axes in ServiceFileFromScreen shows up as a wrong number.
TEST(ServiceFileFillTest, ValuesLandInTheirFieldsConverted)
{
    ServiceScreenValues screen;
    screen.made = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 6));
    screen.programVersion = QStringLiteral("1.20");
    screen.outputs = {true, false, true, false, false, false, false, true};
    screen.cardOptions.national = 3;
    screen.cardOptions.cardIndex = 2;
    screen.flags = {false, true, false};
    // Eight texts go in and nine come out: the second one, "88,91", is split into two fields,
    // which moves the later ones up by one.
    screen.recognition = {"OK", "88,91", "Q", "H", "20", "30", "21", "22"};
    // One picture holds its column and the other its row, so a pixel's value tells which index it
    // was taken from.
    for (int x = 0; x < ServicePictureWidth; ++x)
        for (int row = 0; row < ServicePictureHeight; ++row) {
            screen.grey[x][row] = static_cast<std::uint8_t>(x);
            screen.classes[x][row] = static_cast<std::uint8_t>(row);
        }
    // The screen keeps the counters in one run, the file in pages of 32: page 7, place 31 is
    // counter 7 * 32 + 31 = 255, hence 100255 below.
    for (std::size_t i = 0; i < screen.counters.size(); ++i)
        screen.counters[i] = 100000 + static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < screen.tests.size(); ++i) screen.tests[i] = static_cast<std::uint8_t>(i);
    screen.focus = -3;

    const ServiceFile file = ServiceFileFromScreen(screen);
    EXPECT_TRUE(file.title.startsWith(QStringLiteral("Service file ")));
    EXPECT_TRUE(file.title.endsWith(QStringLiteral(" Software ver: 1.20")));
    EXPECT_EQ(file.outputs, (std::array<std::uint8_t, 8>{1, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(file.national, QStringLiteral("3"));
    EXPECT_EQ(file.cardIndex, 2);
    EXPECT_EQ(file.flags, (std::array<std::uint8_t, 3>{0, 1, 0}));
    EXPECT_EQ(file.recognition, (std::array<QString, 9>{"OK", "88", "91", "Q", "H", "20", "30", "21", "22"}));
    // The screen keeps its pictures column by column, the file row by row.
    EXPECT_EQ(file.grey[5][17], 17);
    // 190 is a valid row but lies beyond the 128 columns, so it can only be the first index here.
    EXPECT_EQ(file.classes[190][3], 190);
    EXPECT_EQ(file.counters[0][0], QStringLiteral("100000"));
    EXPECT_EQ(file.counters[7][31], QStringLiteral("100255"));
    EXPECT_EQ(file.tests[3][31], QStringLiteral("127"));
    EXPECT_EQ(file.focus, QStringLiteral("-3"));
}

TEST(ServiceFileFillTest, TheThresholdBoxSplitsAtItsFirstComma)
{
    // Without a comma the whole text is the first part and the second stays empty. Later commas
    // stay in the second part, as in "2,3".
    const struct {
        const char* box;
        const char* bold;
        const char* fine;
    } cases[] = {{"88,91", "88", "91"}, {"88", "88", ""}, {"", "", ""}, {",7", "", "7"}, {"1,2,3", "1", "2,3"}};
    for (const auto& c : cases) {
        ServiceScreenValues screen;
        screen.recognition[1] = QString::fromLatin1(c.box);
        const ServiceFile file = ServiceFileFromScreen(screen);
        EXPECT_EQ(file.recognition[1], QString::fromLatin1(c.bold)) << c.box;
        EXPECT_EQ(file.recognition[2], QString::fromLatin1(c.fine)) << c.box;
    }
}

}  // namespace
