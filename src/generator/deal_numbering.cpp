#include "generator/deal_numbering.h"

#include <algorithm>

namespace {

using Wide = unsigned __int128;

constexpr Wide Mask96 = (Wide{1} << 96) - 1;

Wide ToWide(const Number96& x)
{
    Wide value = 0;
    for (std::uint8_t byte : x) value = (value << 8) | byte;
    return value;
}

Number96 FromWide(Wide value)
{
    Number96 x{};
    for (int i = 11; i >= 0; --i) {
        x[i] = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
    return x;
}

// The same coefficients as BinomialTable as plain integers (the largest,
// C(52, 13), needs 40 bits), as the unranking reads them: firstTaken[r][k] =
// C(r, k - 1), the number of k-card subsets of r + 1 cards that hold the
// first of them; 0 for k = 0.
std::array<std::array<std::uint64_t, 14>, 53> firstTaken{};
bool tableBuilt = false;

// B_h: the number of ways to deal the hands after hand h.
constexpr std::array<std::uint64_t, 4> HandWeight = {84478098072866400ULL, 10400600ULL, 1, 1};

}  // namespace

std::array<std::array<Number96, 14>, 53> BinomialTable{};

const Number96 TotalDeals = {0xAD, 0x55, 0xE3, 0x15, 0x63, 0x4D, 0xDA, 0x65, 0x8B, 0xF4, 0x92, 0x00};

void Zero96(Number96& x) { x.fill(0); }

void One96(Number96& x)
{
    x.fill(0);
    x[11] = 1;
}

void Add96(Number96& dst, const Number96& a, const Number96& b, std::uint8_t& carry)
{
    Wide sum = ToWide(a) + ToWide(b);
    carry = sum > Mask96 ? 1 : 0;
    dst = FromWide(sum & Mask96);
}

void Sub96(Number96& dst, const Number96& a, const Number96& b, std::uint8_t& borrow)
{
    Wide left = ToWide(a);
    Wide right = ToWide(b);
    borrow = left < right ? 1 : 0;
    dst = FromWide((left - right) & Mask96);
}

void Compare96(const Number96& a, const Number96& b, int& result)
{
    result = 0;
    for (int i = 0; i < 12; ++i) {
        if (a[i] != b[i]) {
            result = static_cast<int>(a[i]) - static_cast<int>(b[i]);
            return;
        }
    }
}

void Mul96(Number96& dst, const Number96& a, const Number96& b) { dst = FromWide((ToWide(a) * ToWide(b)) & Mask96); }

void BuildBinomialTable()
{
    for (auto& row : BinomialTable)
        for (auto& entry : row) Zero96(entry);
    for (int n = 0; n <= 52; ++n) {
        for (int k = 0; k <= 13 && k <= n; ++k) {
            if (k == 0 || k == n) {
                One96(BinomialTable[n][k]);
            } else {
                std::uint8_t carry = 0;
                Add96(BinomialTable[n][k], BinomialTable[n - 1][k], BinomialTable[n - 1][k - 1], carry);
            }
            if (k < 13) firstTaken[n][k + 1] = static_cast<std::uint64_t>(ToWide(BinomialTable[n][k]));
        }
    }
    tableBuilt = true;
}

void GetBinomial(int n, int k, Number96& out)
{
    if (n < 0 || n > 52 || k < 0 || k > 13 || k > n) {
        Zero96(out);
        return;
    }
    out = BinomialTable[n][k];
}

namespace {

// The ranks of North's, East's and South's hands in the number (West takes
// the 13 cards left, rank 0). The one division of the full number is made in
// floating point and corrected, which is much faster than dividing 128-bit
// integers.
std::array<std::uint64_t, 3> HandRanks(Wide value)
{
    const Wide northWeight = HandWeight[0];
    const double estimate =
        (double(std::uint64_t(value >> 64)) * 18446744073709551616.0 + double(std::uint64_t(value))) /
        double(HandWeight[0]);
    auto north = static_cast<std::uint64_t>(estimate);
    Wide product = Wide{north} * northWeight;
    while (product > value) {
        --north;
        product -= northWeight;
    }
    Wide rest = value - product;
    while (rest >= northWeight) {
        ++north;
        rest -= northWeight;
    }
    const auto lower = static_cast<std::uint64_t>(rest);
    return {north, lower / HandWeight[1], lower % HandWeight[1]};
}

// One hand's unranking, a card of its list at a time: card e is taken when
// the rank falls among the subsets that hold it as their next card, else
// those subsets are skipped. No branch depends on the data, so the three
// hands' steps run side by side.
struct HandUnranking {
    int size;  // the cards left for the hand
    std::uint64_t rank;
    int left = 13;  // cards still to take
    int taken = 0;
    std::array<std::uint8_t, 14> skips{};  // the last one is scratch
    std::array<bool, 52> took{};           // by the card's place in the hand's list

    void Step(int e)
    {
        const std::uint64_t holding = firstTaken[size - 1 - e][left];
        const bool take = rank < holding;
        rank -= take ? 0 : holding;
        skips[taken] = static_cast<std::uint8_t>(e - taken);  // the skip position if taken
        took[e] = take;
        taken += take;
        left -= take;
    }
};

using Unranking = std::array<HandUnranking, 3>;

// North's, East's and South's hands of the deal with that number; false for
// a number not below D.
bool Unrank(const Number96& number, Unranking& hands)
{
    int below = 0;
    Compare96(number, TotalDeals, below);
    if (below >= 0) return false;
    if (!tableBuilt) BuildBinomialTable();

    const std::array<std::uint64_t, 3> ranks = HandRanks(ToWide(number));
    hands = {{{52, ranks[0]}, {39, ranks[1]}, {26, ranks[2]}}};
    auto& [north, east, south] = hands;
    int e = 0;
    for (; e < 26; ++e) {
        north.Step(e);
        east.Step(e);
        south.Step(e);
    }
    for (; e < 39; ++e) {
        north.Step(e);
        east.Step(e);
    }
    for (; e < 52; ++e) north.Step(e);
    return std::all_of(hands.begin(), hands.end(), [](const HandUnranking& hand) {
        return hand.taken == 13 && hand.rank == 0;  // always so below D
    });
}

}  // namespace

bool DealNumberToPositions(const Number96& number, HandTable& positions)
{
    Unranking hands;
    if (!Unrank(number, hands)) return false;
    HandTable result{};  // West's positions are all 0: the 13 cards left, in order
    for (std::size_t hand = 0; hand < hands.size(); ++hand)
        std::copy_n(hands[hand].skips.begin(), 13, result[hand].begin());
    positions = result;
    return true;
}

bool DealNumberToHolders(const Number96& number, BoardRecord& record)
{
    Unranking hands;
    if (!Unrank(number, hands)) return false;
    // Each hand's list is the cards (list values v ascending) that the hands
    // before it left. Every card of a list is given to that hand for now; the
    // cards it does not take go on to the next list and are given again.
    std::array<std::uint8_t, 53> list{};
    for (int v = 1; v <= 52; ++v) list[v - 1] = static_cast<std::uint8_t>(v);
    for (int hand = 0; hand < 3; ++hand) {
        int left = 0;
        for (int e = 0; e < hands[hand].size; ++e) {
            const std::uint8_t v = list[e];
            record.Holder[53 - v] = static_cast<std::uint8_t>(hand + 1);
            list[left] = v;
            left += !hands[hand].took[e];
        }
    }
    for (int e = 0; e < 13; ++e) record.Holder[53 - list[e]] = 4;
    return true;
}
