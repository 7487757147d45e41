#include "core/similarity.h"

#include "core/board_set.h"
#include "core/history.h"

#include <algorithm>
#include <bit>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUORVEL_X86_KERNELS 1
#endif

namespace {

constexpr std::array<std::uint8_t, 4> HandLetters{'N', 'E', 'S', 'W'};

// The largest cell of the 4 x 4 table of shared cards. Inlined into each
// kernel, so that the bit count becomes the instruction the kernel is built
// for.
[[gnu::always_inline]] inline int MaxCell(const HandMasks& a, const HandMasks& b)
{
    int best = 0;
    for (std::uint64_t handA : a.hand)
        for (std::uint64_t handB : b.hand) best = std::max(best, __builtin_popcountll(handA & handB));
    return best;
}

// A kernel returns the first index from `from` on whose largest cell beats
// `best`, or `count` when there is none.
using ScanKernel = std::size_t (*)(const HandMasks& query, const HandMasks* boards, std::size_t from, std::size_t count,
                                   int best);

// A hand of the query shares with S or W together v cards, and with N or E
// together at most (its length - v): no cell of its row can exceed the larger
// of the two. Four bit counts rule out most boards; the sixteen cells are
// counted only for the rest.
[[gnu::always_inline]] inline std::size_t ScanScalar(const HandMasks& query, const HandMasks* boards, std::size_t from,
                                                     std::size_t count, int best)
{
    std::array<int, 4> length{};
    for (int i = 0; i < 4; ++i) length[i] = __builtin_popcountll(query.hand[i]);
    for (std::size_t k = from; k < count; ++k) {
        const std::uint64_t southWest = boards[k].hand[2] | boards[k].hand[3];
        int bound = 0;
        for (int i = 0; i < 4; ++i) {
            const int shared = __builtin_popcountll(query.hand[i] & southWest);
            bound = std::max(bound, std::max(shared, length[i] - shared));
        }
        if (bound > best && MaxCell(query, boards[k]) > best) return k;
    }
    return count;
}

std::size_t ScanPortable(const HandMasks& query, const HandMasks* boards, std::size_t from, std::size_t count, int best)
{
    return ScanScalar(query, boards, from, count, best);
}

#ifdef QUORVEL_X86_KERNELS
__attribute__((target("popcnt"))) std::size_t ScanPopcnt(const HandMasks& query, const HandMasks* boards,
                                                         std::size_t from, std::size_t count, int best)
{
    return ScanScalar(query, boards, from, count, best);
}

// GCC 12's AVX-512 headers set off a false uninitialised-value warning; clang
// has no such warning to turn off.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Eight cells at once: the query's hands N, E (then S, W), each four times,
// against the board's four hands twice over.
__attribute__((target("avx512f,avx512vpopcntdq"))) std::size_t ScanAvx512(const HandMasks& query,
                                                                          const HandMasks* boards, std::size_t from,
                                                                          std::size_t count, int best)
{
    const auto q = query.hand;
    const __m512i northEast =
        _mm512_set_epi64(std::int64_t(q[1]), std::int64_t(q[1]), std::int64_t(q[1]), std::int64_t(q[1]),
                         std::int64_t(q[0]), std::int64_t(q[0]), std::int64_t(q[0]), std::int64_t(q[0]));
    const __m512i southWest =
        _mm512_set_epi64(std::int64_t(q[3]), std::int64_t(q[3]), std::int64_t(q[3]), std::int64_t(q[3]),
                         std::int64_t(q[2]), std::int64_t(q[2]), std::int64_t(q[2]), std::int64_t(q[2]));
    const __m512i limit = _mm512_set1_epi64(best);
    for (std::size_t k = from; k < count; ++k) {
        const __m512i hands =
            _mm512_broadcast_i64x4(_mm256_load_si256(reinterpret_cast<const __m256i*>(boards[k].hand.data())));
        const __m512i cells = _mm512_max_epu64(_mm512_popcnt_epi64(_mm512_and_si512(northEast, hands)),
                                               _mm512_popcnt_epi64(_mm512_and_si512(southWest, hands)));
        if (_mm512_cmpgt_epu64_mask(cells, limit) != 0) return k;
    }
    return count;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

struct NamedKernel {
    const char* name;
    ScanKernel scan;
};

// The kernels this processor can run, the fastest first.
std::vector<NamedKernel> AvailableKernels()
{
    std::vector<NamedKernel> kernels;
#ifdef QUORVEL_X86_KERNELS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq"))
        kernels.push_back({"avx512", ScanAvx512});
    if (__builtin_cpu_supports("popcnt")) kernels.push_back({"popcnt", ScanPopcnt});
#endif
    kernels.push_back({"portable", ScanPortable});
    return kernels;
}

ScanKernel Scan = AvailableKernels().front().scan;

// The best score of `query` against boards[0..count): the first board that
// reaches it and the score. Stops early once no cell could score more.
struct BestMatch {
    int score = 0;
    std::size_t index = 0;
    bool found = false;
};

BestMatch FindBest(const HandMasks& query, const HandMasks* boards, std::size_t count)
{
    int ceiling = 0;
    for (std::uint64_t hand : query.hand) ceiling = std::max(ceiling, std::popcount(hand));
    BestMatch match;
    std::size_t k = 0;
    while (match.score < ceiling && (k = Scan(query, boards, k, count, match.score)) < count) {
        match = {MaxCell(query, boards[k]), k, true};
        ++k;
    }
    return match;
}

// The history's boards in the order of the walk, without the boards whose set
// header is gone; rebuilt whenever the history has changed.
struct HistorySearchList {
    std::uint64_t version = ~std::uint64_t(0);
    std::vector<HandMasks> hands;
    std::vector<int> records;
    std::vector<int> sessions;
};

void Rebuild(HistorySearchList& list)
{
    list.version = HistoryVersion;
    list.hands.clear();
    list.records.clear();
    list.sessions.clear();

    // The newest recorded set whose header is at each record number.
    std::vector<int> sessionAt(HistoryCapacity + 1, 0);
    for (int s = 1; s <= HistorySessionCount; ++s) {
        const int record = HistorySessionRecord[s];
        if (record >= 1 && record <= HistoryCapacity) sessionAt[record] = s;
    }

    const int last = std::clamp(HistoryMaxRecord, 0, HistoryCapacity);
    int record = HistoryWritePos;
    int session = 0;
    for (int visited = 0; visited < last; ++visited) {
        if (record < 1 || record > last) record = 1;
        const std::uint8_t kind = HistoryKinds[record];
        if (kind == HistoryKind::SetHeader) {
            session = sessionAt[record];
        } else if (kind == HistoryKind::Board && session != 0 && !HistorySessionNames[session].isEmpty()) {
            list.hands.push_back(MakeHandMasks(HistoryBoards[record]));
            list.records.push_back(record);
            list.sessions.push_back(session);
        }
        ++record;
    }
}

const HistorySearchList& CurrentSearchList()
{
    static HistorySearchList list;
    if (list.version != HistoryVersion) Rebuild(list);
    return list;
}

}  // namespace

std::size_t FindFirstScoreAbove(const HandMasks& query, const HandMasks* boards, std::size_t from, std::size_t count,
                                int best)
{
    return Scan(query, boards, from, count, best);
}

QStringList SimilarityKernels()
{
    QStringList names;
    for (const NamedKernel& kernel : AvailableKernels()) names.append(QLatin1String(kernel.name));
    return names;
}

bool SetSimilarityKernelForTesting(const QString& name)
{
    for (const NamedKernel& kernel : AvailableKernels()) {
        if (name.isEmpty() || name == QLatin1String(kernel.name)) {
            Scan = kernel.scan;
            return true;
        }
    }
    return false;
}

HandMasks MakeHandMasks(const BoardRecord& board)
{
    HandMasks masks;
    for (int card = 1; card <= 52; ++card) {
        const int holder = board.Holder[card];
        if (holder >= 1 && holder <= 4) masks.hand[holder - 1] |= std::uint64_t(1) << (card - 1);
    }
    return masks;
}

std::uint8_t CompareHandMasks(const HandMasks& a, const HandMasks& b, std::uint8_t& handA, std::uint8_t& handB)
{
    int best = 0;
    int bestCell = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int count = std::popcount(a.hand[i] & b.hand[j]);
            if (count > best) {
                best = count;
                bestCell = i * 4 + j;
            }
        }
    }
    handA = HandLetters[bestCell / 4];
    handB = HandLetters[bestCell % 4];
    return std::uint8_t(best);
}

std::uint8_t CompareHands(const BoardRecord& a, const BoardRecord& b, std::uint8_t& handA, std::uint8_t& handB)
{
    return CompareHandMasks(MakeHandMasks(a), MakeHandMasks(b), handA, handB);
}

int FindSimilarInSet(int& boardI, int& boardJ, std::uint8_t& handA, std::uint8_t& handB)
{
    boardI = 0;
    boardJ = 0;
    const int first = std::max<int>(FirstBoard, 0);
    const int last = std::min<int>(LastBoard, MaxBoardNumber);
    if (last <= first) return 0;

    std::vector<HandMasks> masks(std::size_t(last - first + 1));
    for (int n = first; n <= last; ++n) masks[std::size_t(n - first)] = MakeHandMasks(BoardSet[n]);

    int best = 0;
    for (int i = first + 1; i <= last; ++i) {
        const HandMasks& later = masks[std::size_t(i - first)];
        const std::size_t earlier = std::size_t(i - first);
        std::size_t k = 0;
        while ((k = Scan(later, masks.data(), k, earlier, best)) < earlier) {
            best = CompareHandMasks(later, masks[k], handA, handB);
            boardI = i;
            boardJ = first + int(k);
            ++k;
        }
    }
    return best;
}

std::uint8_t FindSimilarInHistory(const BoardRecord& board, int& boardNo, QString& setName, std::uint8_t& handA,
                                  std::uint8_t& handB)
{
    boardNo = 0;
    setName = QStringLiteral("<none>");
    const HistorySearchList& list = CurrentSearchList();
    const HandMasks query = MakeHandMasks(board);
    const BestMatch match = FindBest(query, list.hands.data(), list.hands.size());
    if (!match.found) return 0;
    CompareHandMasks(query, list.hands[match.index], handA, handB);
    boardNo = HistoryBoards[list.records[match.index]].BoardNumber;
    setName = HistorySessionNames[list.sessions[match.index]];
    return std::uint8_t(match.score);
}
