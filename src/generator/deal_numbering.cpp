#include "generator/deal_numbering.h"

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
// C(52, 13), needs 40 bits), by column for the unranking's inner loop:
// columns[k][m + 1] = C(m, k) for m from -1 to 52.
std::array<std::array<std::uint64_t, 54>, 14> columns{};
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

void Copy96(Number96& dst, const Number96& src) { dst = src; }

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

void Mul96(Number96& dst, const Number96& a, const Number96& b)
{
    dst = FromWide((ToWide(a) * ToWide(b)) & Mask96);
}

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
            columns[k][n + 1] = static_cast<std::uint64_t>(ToWide(BinomialTable[n][k]));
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

bool DealNumberToPositions(const Number96& number, HandTable& positions)
{
    int below = 0;
    Compare96(number, TotalDeals, below);
    if (below >= 0) return false;
    if (!tableBuilt) BuildBinomialTable();

    // Searching for the smallest cur with (A - C(...)) * B > R is the same as
    // searching with R div B in place of R and B = 1, since both sides are
    // whole multiples of B apart from R mod B. That keeps the search in 64
    // bits. With A - C(m, k) > rank written as C(m, k) < A - rank, the search
    // walks down one column of the table.
    Wide rest = ToWide(number);
    HandTable result{};
    for (int hand = 0; hand < 4; ++hand) {
        const int n = 52 - 13 * hand;
        const std::uint64_t weight = HandWeight[hand];
        auto rank = static_cast<std::uint64_t>(rest / weight);
        const auto lower = static_cast<std::uint64_t>(rest % weight);
        int prev = 0;
        for (int j = 0; j < 13; ++j) {
            const std::uint64_t* column = columns[13 - j].data() + 1;  // column[m] = C(m, 13 - j)
            const std::uint64_t all = column[n - prev - j];
            if (rank >= all) return false;  // unreachable below D
            const std::uint64_t target = all - rank;
            int m = n - prev - 1 - j;  // cur = prev
            while (column[m] >= target) --m;  // stops at C(-1, k) = 0
            const int cur = n - 1 - j - m;
            if (cur > n - 13) return false;  // unreachable below D
            rank -= all - column[m + 1];
            result[hand][j] = static_cast<std::uint8_t>(cur);
            prev = cur;
        }
        rest = Wide{rank} * weight + lower;
    }
    positions = result;
    return true;
}

void PositionsToCards(const HandTable& positions, HandTable& cards)
{
    // The cards still to give, 1..52 ascending, as a list behind the head 0.
    std::array<std::uint8_t, 54> next{};
    for (int v = 0; v <= 52; ++v) next[v] = static_cast<std::uint8_t>(v + 1);
    next[52] = 0;

    for (int hand = 0; hand < 4; ++hand) {
        int before = 0;  // the element in front of the next card to take
        int taken = 0;
        for (int j = 0; j < 13; ++j) {
            for (int step = positions[hand][j] - taken; step > 0; --step) before = next[before];
            taken = positions[hand][j];
            const std::uint8_t card = next[before];
            cards[hand][j] = card;
            next[before] = next[card];
        }
    }
}

bool DealNumberToHolders(const Number96& number, BoardRecord& record)
{
    HandTable positions{};
    if (!DealNumberToPositions(number, positions)) return false;
    HandTable cards{};
    PositionsToCards(positions, cards);
    for (int hand = 0; hand < 4; ++hand)
        for (std::uint8_t value : cards[hand]) record.Holder[53 - value] = static_cast<std::uint8_t>(hand + 1);
    return true;
}
