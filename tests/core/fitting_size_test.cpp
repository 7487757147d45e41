// The fitting rule of text that must keep clear of its neighbours: the
// largest size in even steps that fits, the smallest tried too, and none
// when nothing fits, so that a caller never draws a size that does not.
#include "core/fitting_size.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(LargestFittingSize, TheLargestStepThatFitsOrNone)
{
    constexpr double Never = 0;
    const struct {
        double largest, smallest, step;
        double fitsUpTo;  // sizes up to this fit
        std::optional<double> expected;
    } cases[] = {
        {14, 4, 0.5, 20, 14},       // the designed size fits
        {10, 4, 0.5, 7.2, 7},       // the first step down that fits
        {10, 4, 0.5, 4, 4},         // only the smallest
        {10, 4.2, 0.5, 4.3, 4.2},   // a smallest off the steps is tried too
        {10, 4, 0.5, Never, {}},    // nothing fits
        {10, 4.2, 0.5, Never, {}},  // nothing, the smallest off the steps tried too
        {15, 6, 0.75, 6.2, 6},      // steps that reach the smallest exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.largest << " to " << c.smallest << " fitting up to " << c.fitsUpTo);
        const std::optional<double> size = LargestFittingSize(c.largest, c.smallest, c.step, [&](double s) {
            EXPECT_GE(s, c.smallest - 1e-9);
            return s <= c.fitsUpTo + 1e-9;
        });
        ASSERT_EQ(size.has_value(), c.expected.has_value());
        EXPECT_NEAR(size.value_or(-1), c.expected.value_or(-1), 1e-9);
    }
}

}  // namespace
