/*
 * Checks the mapping from 96-bit deal numbers to bridge deals, and the byte-wise arithmetic under
 * it, with the help of 128-bit integers. FromWide and ToWide carry values between the two forms.
 * Two helpers work the mapping out a second time: PositionsByteWise searches the skip positions of
 * a number one by one, and NumberOfDeal goes the other way, from the holders back to the number.
 * The last test runs both over the ends, the rank boundaries and random numbers; the others pin
 * fixed values, wrap-around and refusals.
 */
#include "generator/deal_numbering.h"

#include "core/log.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using Wide = unsigned __int128;

// Byte 0 is the most significant: 0x1234 gives x[10] = 0x12 and x[11] = 0x34. Bits from 96 up are
// dropped.
Number96 FromWide(Wide value)
{
    Number96 x{};
    for (int i = 11; i >= 0; --i, value >>= 8) x[i] = static_cast<std::uint8_t>(value & 0xFF);
    return x;
}

Wide ToWide(const Number96& x)
{
    Wide value = 0;
    for (auto byte : x) value = value << 8 | byte;
    return value;
}

const Wide D = ToWide(TotalDeals);
// The ways to deal the other three hands once North's is fixed: C(39,13) * C(26,13) = 8122425444 *
// 10400600.
const Wide B0 = 84478098072866400ULL;

std::string Deal(const Number96& number)
{
    BoardRecord record{};
    EXPECT_TRUE(DealNumberToHolders(number, record));
    return BoardToText(record, 0).toStdString();
}

// The search exactly as written with the byte-wise operations: for each hand
// and card, the smallest cur with (A - C(n - cur - 1 - j, 13 - j)) * B > R.
HandTable PositionsByteWise(const Number96& number)
{
    // What one step of a hand's rank is worth: the ways to deal the hands after it. South's is 1
    // because its choice settles West's cards, and West's own rank is 0.
    const Number96 weights[4] = {FromWide(B0), FromWide(10400600), FromWide(1), FromWide(1)};
    Number96 rest = number;
    HandTable positions{};
    for (int hand = 0; hand < 4; ++hand) {
        const int n = 52 - 13 * hand;
        int prev = 0;
        for (int j = 0; j < 13; ++j) {
            Number96 all, other, count;
            std::uint8_t borrow = 0;
            // all counts the ways to pick the 13 - j cards still needed, so all - other counts
            // those whose next card lies at skip position prev to cur. For North's first card, cur
            // = 0 gives C(52,13) - C(51,13) = 158753389900 hands, and a number below that many
            // times B0 stops there.
            GetBinomial(n - prev - j, 13 - j, all);
            int cur = prev;
            // Ends only for a number below the total: once too few cards are left, other is 0 and
            // count is at its largest, which must exceed rest.
            for (;; ++cur) {
                GetBinomial(n - cur - 1 - j, 13 - j, other);
                Sub96(count, all, other, borrow);
                Mul96(count, count, weights[hand]);
                int sign = 0;
                Compare96(count, rest, sign);
                if (sign > 0) break;
            }
            // Takes off only the choices passed over, one position fewer than the count that
            // stopped the search; with cur equal to prev this is 0.
            GetBinomial(n - cur - j, 13 - j, other);
            Sub96(count, all, other, borrow);
            Mul96(count, count, weights[hand]);
            Sub96(rest, rest, count, borrow);
            EXPECT_EQ(borrow, 0);
            positions[hand][j] = static_cast<std::uint8_t>(cur);
            prev = cur;
        }
    }
    EXPECT_EQ(ToWide(rest), Wide{0});
    return positions;
}

// The number of a deal: hand ranks among the lexicographically ordered
// 13-card subsets of the cards left, in mixed radix.
Wide NumberOfDeal(const BoardRecord& record)
{
    auto choose = [](int n, int k) -> Wide {
        if (k < 0 || n < k) return 0;
        Wide c = 1;
        // Multiplies before it divides: after step i, c is C(n - k + i, i), so each division is
        // exact.
        for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
        return c;
    };
    std::vector<int> left;
    for (int v = 1; v <= 52; ++v) left.push_back(v);
    Wide number = 0;
    const Wide weights[4] = {B0, 10400600, 1, 1};
    for (int hand = 1; hand <= 4; ++hand) {
        const int n = static_cast<int>(left.size());
        std::vector<int> indexes;
        std::vector<int> rest;
        // Holder is read at 53 - v, so the numbering runs through the record from card 52 down to
        // card 1. Each hand must hold 13 cards, since indexes[0] to indexes[12] are read below.
        for (int i = 0; i < n; ++i) (record.Holder[53 - left[i]] == hand ? indexes : rest).push_back(i);
        Wide rank = 0;
        int from = 0;
        for (int j = 0; j < 13; ++j) {
            // A skipped card stands for all the hands that would have taken it as card j. In deal
            // 1 South takes places 0 to 11 and 13 of its 26, so only place 12 is skipped, at j =
            // 12, and adds choose(13, 0) = 1.
            for (int skipped = from; skipped < indexes[j]; ++skipped) rank += choose(n - 1 - skipped, 12 - j);
            from = indexes[j] + 1;
        }
        number += rank * weights[hand - 1];
        std::vector<int> remaining;
        // The cards left keep their order, on which the next hand's rank depends.
        for (int i : rest) remaining.push_back(left[i]);
        left = remaining;
    }
    return number;
}

}  // namespace

TEST(Number96, ArithmeticWrapsAndReportsCarryAndBorrow)
{
    const Wide top = Wide{1} << 95;
    const Wide all = (Wide{1} << 96) - 1;
    Number96 x{};
    // Neither 0 nor 1, so a flag that is not written shows.
    std::uint8_t flag = 9;

    Mul96(x, FromWide(top), FromWide(2));
    EXPECT_EQ(ToWide(x), Wide{0});
    Add96(x, FromWide(all), FromWide(1), flag);
    EXPECT_EQ(ToWide(x), Wide{0});
    EXPECT_EQ(flag, 1);
    Sub96(x, FromWide(0), FromWide(1), flag);
    EXPECT_EQ(ToWide(x), all);
    EXPECT_EQ(flag, 1);

    // Results may overwrite an operand; carries cross byte boundaries.
    x = FromWide(0x00FF'FFFF'FFFF'FFFFULL);
    // The carry runs through seven bytes of 0xFF into x[4].
    Add96(x, x, FromWide(1), flag);
    EXPECT_EQ(ToWide(x), Wide{1} << 56);
    EXPECT_EQ(flag, 0);
    Sub96(x, x, FromWide(1), flag);
    EXPECT_EQ(ToWide(x), Wide{0x00FF'FFFF'FFFF'FFFFULL});
    EXPECT_EQ(flag, 0);
    Mul96(x, x, x);
    EXPECT_EQ(ToWide(x), (Wide{0x00FF'FFFF'FFFF'FFFFULL} * 0x00FF'FFFF'FFFF'FFFFULL) & all);
    One96(x);
    EXPECT_EQ(ToWide(x), Wide{1});
    Zero96(x);
    EXPECT_EQ(ToWide(x), Wide{0});
}

TEST(Number96, CompareTakesTheSignOfTheFirstDifferingByte)
{
    Number96 a = FromWide(0x1234);
    int result = 7;
    Compare96(a, a, result);
    EXPECT_EQ(result, 0);

    Number96 b = a;
    a[3] = 0x10;
    b[3] = 0x20;
    a[11] = 0xFF;  // less significant bytes do not matter
    Compare96(a, b, result);
    EXPECT_LT(result, 0);
    Compare96(b, a, result);
    EXPECT_GT(result, 0);
}

TEST(DealNumbering, BinomialTableAndTotalDeals)
{
    BuildBinomialTable();
    // Arguments outside the table give 0, and so does C(53,1), since 53 is past the deck.
    struct Case {
        int n, k;
        std::uint64_t expected;
    } cases[] = {
        {52, 13, 635013559600ULL}, {0, 0, 1},  {5, 6, 0}, {-1, 13, 0}, {53, 1, 0}, {13, 14, 0}, {26, 13, 10400600},
        {39, 13, 8122425444ULL},   {52, 1, 52}};
    for (const Case& c : cases) {
        // Starts at 99, so a result of 0 has to be written.
        Number96 out = FromWide(99);
        GetBinomial(c.n, c.k, out);
        EXPECT_EQ(ToWide(out), Wide{c.expected}) << c.n << " " << c.k;
    }
    EXPECT_EQ(D, Wide{635013559600ULL} * 8122425444ULL * 10400600ULL);
    EXPECT_EQ(ToWide(TotalDeals), Wide{53644737765488792ULL} * 1000000000000ULL + 839237440000ULL);
}

TEST(DealNumbering, KnownNumbers)
{
    // Number 0 gives North the first 13 cards in order, the clubs. B0 moves North one rank on: the
    // club ace goes and the diamond two comes in. D - 1 has North, East and South at their highest
    // ranks, which turns the suits round.
    struct Case {
        Wide number;
        const char* deal;  // North, East, South, West: spades.hearts.diamonds.clubs
    } cases[] = {
        {0, "...AKQJT98765432 ..AKQJT98765432. .AKQJT98765432.. AKQJT98765432... "},
        {1, "...AKQJT98765432 ..AKQJT98765432. 2.KQJT98765432.. AKQJT9876543.A.. "},
        {B0, "..2.KQJT98765432 ..AKQJT9876543.A .AKQJT98765432.. AKQJT98765432... "},
        {D - 1, "AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432 "},
    };
    for (const Case& c : cases) EXPECT_EQ(Deal(FromWide(c.number)), c.deal);
}

TEST(DealNumbering, NumbersNotBelowTheTotalAreRefused)
{
    for (Wide number : {D, D + 1, (Wide{1} << 96) - 1}) {
        BoardRecord record{};
        // Marks that a refused number must leave in place.
        record.Holder[5] = 3;
        HandTable positions{};
        positions[2][4] = 7;
        EXPECT_FALSE(DealNumberToHolders(FromWide(number), record));
        EXPECT_FALSE(DealNumberToPositions(FromWide(number), positions));
        EXPECT_EQ(record.Holder[5], 3);
        EXPECT_EQ(positions[2][4], 7);
    }
}

// Numbers across the whole range, the ends and the hand boundaries included:
// every one gives four hands of 13 distinct cards, the same skip positions as
// the byte-wise search, and a deal whose own number is the number again, so
// different numbers give different deals.
TEST(DealNumbering, EveryNumberGivesItsOwnDeal)
{
    // PositionsByteWise calls GetBinomial directly, so the table must stand before the loop.
    BuildBinomialTable();
    std::vector<Wide> numbers = {0, 1, B0 - 1, B0, B0 + 1, 10400599, 10400600, D / 2, D - 2, D - 1};
    std::mt19937_64 random(20080102);
    // North's rank changes at each multiple of B0.
    for (Wide north :
         {Wide{2}, Wide{635013559599}, Wide{random() % 635013559598 + 1}, Wide{random() % 635013559598 + 1}})
        for (Wide number : {north * B0 - 1, north * B0, north * B0 + 1}) numbers.push_back(number);
    while (numbers.size() < 3000) {
        Wide number = (Wide{random()} << 64 | random()) % D;
        numbers.push_back(number);
    }
    std::set<std::string> deals;
    for (Wide number : numbers) {
        const Number96 n = FromWide(number);
        HandTable positions{};
        ASSERT_TRUE(DealNumberToPositions(n, positions));
        EXPECT_EQ(positions, PositionsByteWise(n));

        BoardRecord record{};
        record.BoardNumber = 17;
        ASSERT_TRUE(DealNumberToHolders(n, record));
        int count[5] = {};
        for (int card = 1; card <= 52; ++card) ++count[record.Holder[card]];
        EXPECT_EQ(count[0], 0);
        for (int hand = 1; hand <= 4; ++hand) EXPECT_EQ(count[hand], 13);
        EXPECT_EQ(record.BoardNumber, 17);  // nothing but the holders changes
        EXPECT_TRUE(NumberOfDeal(record) == number);
        deals.insert(BoardToText(record, 0).toStdString());
    }
    // A number may be in the list twice, so the deals are counted against the distinct numbers and
    // not against 3000.
    std::set<Wide> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(deals.size(), distinct.size());
}
