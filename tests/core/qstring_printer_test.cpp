// A failed comparison of texts shows the texts, not the bytes of the objects.
#include <QStringList>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(QStringPrinter, AFailedComparisonShowsTheTexts)
{
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("Load Error")), "\"Load Error\"");
    // Line ends and control bytes escaped, as in a std::string.
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("a\r\nb\t")), "\"a\\r\\nb\\t\"");
    // Text outside ASCII is shown as text beside its bytes.
    EXPECT_NE(::testing::PrintToString(QStringLiteral("d\u00e9j\u00e0")).find("As Text: \"d\u00e9j\u00e0\""),
              std::string::npos);
    // Inside containers too.
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("N"), QStringLiteral("S")}), "{ \"N\", \"S\" }");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("Deal"), QStringLiteral("Read")), "\"Read\"");
}

}  // namespace
