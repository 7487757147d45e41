/*
 * Produces deals by hashing a counter together with two fixed seeds and discarding digests that
 * are too large to be deal numbers. SeedHashGenerator must succeed first: it fills PoolHash and
 * SystemRandomBytes and sets the counter to 0. From then on NextHashDeal changes only the counter
 * and CandidateNumber, so the seeds and the counter determine the whole sequence of deals.
 */
#include "generator/hash_generator.h"

#include "core/log.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "generator/entropy_pool.h"
#include "platform/prompts.h"

#include <algorithm>

HashGeneratorFields HashGenerator;

namespace {

// Word i of a block is bytes 4i .. 4i + 3, the first the least significant.
std::uint32_t LittleEndianWord(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// The 44-byte message counter, random bytes, pool hash, padded to one block.
RipemdBlock CandidateBlock(std::int32_t counter)
{
    RipemdBlock block{};
    // Word 0 is the counter, words 1 to 5 the random bytes and words 6 to 10 the pool hash: 4 + 20
    // + 20 = 44 bytes.
    block[0] = static_cast<std::uint32_t>(counter);
    for (int i = 0; i < 5; ++i) block[1 + i] = LittleEndianWord(&HashGenerator.SystemRandomBytes[4 * i + 1]);
    for (int i = 0; i < 5; ++i) block[6 + i] = HashGenerator.PoolHash[i];
    // The standard padding: word 11 starts at byte 44 and its lowest byte comes first, so the 0x80
    // marker directly follows the message. Word 14 holds the length, 352 bits; word 15, its upper
    // half, stays 0.
    block[11] = 0x80;
    block[14] = 44 * 8;
    return block;
}

// Writes the lowest byte of each word first, the usual order for a digest: 0x67452301 comes out as
// bytes 01, 23, 45, 67.
QString WordsText(const RipemdChaining& words)
{
    QString text;
    for (std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8) text += HexByte(static_cast<int>((word >> shift) & 0xFF));
    return text;
}

}  // namespace

void HashSeedPool()
{
    RipemdBlock block{};
    // The + 1 skips the unused position 0: word 0 takes positions 1 to 4, word 15 positions 61 to
    // 64.
    for (int i = 0; i < 16; ++i) block[i] = LittleEndianWord(&SeedPool[4 * i + 1]);
    RipemdInit(HashGenerator.PoolHash);
    RipemdCompress(HashGenerator.PoolHash, block);
}

bool FetchSystemRandom(RandomSourceError* error)
{
    auto& bytes = HashGenerator.SystemRandomBytes;
    bytes.fill(0);  // a failed request leaves nothing of an earlier run
    RandomSourceError sourceError;
    if (!SystemRandomBytes(bytes.data(), bytes.size(), &sourceError)) {
        if (error) *error = sourceError;
        return false;
    }
    // Position 0 is left out of the test because no block uses it; a nonzero byte there would hide
    // 20 zero bytes.
    if (std::all_of(bytes.begin() + 1, bytes.end(), [](std::uint8_t b) { return b == 0; })) {
        if (error) *error = {};
        return false;
    }
    return true;
}

BoardRecord NextHashDeal()
{
    int below = 0;
    do {
        // Wraps instead of overflowing; a run never comes near 2^31 candidates.
        HashGenerator.HashCounter =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(HashGenerator.HashCounter) + 1);
        // Each candidate starts from the initial values, so it does not depend on the digests
        // before it.
        RipemdChaining digest;
        RipemdInit(digest);
        RipemdCompress(digest, CandidateBlock(HashGenerator.HashCounter));
        for (int i = 0; i < 12; ++i)
            HashGenerator.CandidateNumber[i] = static_cast<std::uint8_t>(digest[i / 4] >> (8 * (i % 4)));
        // A negative result means the candidate is below TotalDeals. Reducing larger values
        // instead would favour some deals. About 5.36e28 of the 7.92e28 possible 96-bit values
        // pass, roughly two in three.
        Compare96(HashGenerator.CandidateNumber, TotalDeals, below);
    } while (below >= 0);

    BoardRecord record{};
    std::copy(HashGenerator.CandidateNumber.begin(), HashGenerator.CandidateNumber.end(), record.DealId.begin());
    const auto counter = static_cast<std::uint32_t>(HashGenerator.HashCounter);
    // A counter of 258 is stored as 0, 0, 1, 2. Discarded candidates leave gaps between the
    // counters of successive deals.
    for (int i = 0; i < 4; ++i) record.DealId[12 + i] = static_cast<std::uint8_t>(counter >> (24 - 8 * i));
    DealNumberToHolders(HashGenerator.CandidateNumber, record);
    return record;
}

bool SeedHashGenerator()
{
    HashGenerator.HashCounter = 0;
    // The timer value must be in the pool before it is saved, logged and hashed, or the three
    // would not describe the same seed.
    AddTimerEntropy();
    SaveSeedPool();
    WriteLogLine(QStringLiteral("  New random bits collected: ") + QString::number(SeedCounter));
    WriteLogLine(QStringLiteral("  Seedm: ") + SeedPoolText());
    HashSeedPool();

    RandomSourceError error;
    const bool fetched = FetchSystemRandom(&error);
    QString used;
    for (int i = 1; i <= 20; ++i) used += HexByte(HashGenerator.SystemRandomBytes[i]);
    WriteLogLine(QStringLiteral("  Seedr: ") + used);
    // Leaving here keeps the collected bit count and the previous GeneratorKind. The random bytes
    // are already in the log, also for a failed request.
    if (!fetched) {
        QString text = Messages[MsgRandomSourceError];
        // Number 0 means the source named no error, as with 20 zero bytes; the message then shows
        // 999 and no description.
        if (error.number == 0) {
            text.replace(QStringLiteral("***"), QStringLiteral("999"));
            text.replace(QStringLiteral("###"), QString());
        } else {
            text.replace(QStringLiteral("***"), QString::number(error.number));
            text.replace(QStringLiteral("###"), error.description);
        }
        ShowMessage(text, MsgStyle::Critical, QStringLiteral("Generate New Board Set"));
        return false;
    }

    WriteLogLine(QStringLiteral("  Seedo: ") + WordsText(HashGenerator.PoolHash));
    SeedCounter = 0;
    HashGenerator.GeneratorKind = 1;
    return true;
}

void ResetHashGenerator() { HashGenerator = {}; }
