/*
 * Tests the hash deal generator from the bottom up: first the compression function against known
 * RIPEMD-160 digests, then the pool hash, then the deals drawn from it, and last the seeding with
 * its log lines and failures. The state is global: SeedPool, SeedCounter and HashGenerator carry
 * over from one call to the next. Drawing deals by hand therefore needs a fixed order: fill the
 * pool, hash it, fetch the random bytes, reset the counter, then ask for deals. SeedHashGenerator
 * does the hashing, fetching and resetting in one call, and a failing random source makes it
 * return false. Clock and random source are replaced so that results can be compared with fixed
 * text.
 */
#include "generator/hash_generator.h"

#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "generator/entropy_pool.h"
#include "generator/log_lines.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "support/reset_shared_state.h"
#include "support/scripted_prompts.h"

#include <nettle/ripemd160.h>

#include <gtest/gtest.h>

#include <string>

namespace {

QString Hex(const std::uint8_t* bytes, int count)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), count).toHex().toUpper());
}

// RIPEMD-160 writes its words low byte first, so byte i is taken from word i / 4, shifted by 8 *
// (i % 4). A word 0x67452301 comes out as 01 23 45 67.
QString DigestHex(const RipemdChaining& chaining)
{
    std::uint8_t bytes[20];
    for (int i = 0; i < 20; ++i) bytes[i] = static_cast<std::uint8_t>(chaining[i / 4] >> (8 * (i % 4)));
    return Hex(bytes, 20).toLower();
}

// Standard padding and length around the compression function.
QString Ripemd160Of(const std::string& message)
{
    // One 0x80 byte, then zeros up to 56 bytes past a multiple of 64, leaves room for the eight
    // length bytes. "abc" fits in one block; a 56-byte message no longer does and becomes two.
    std::string padded = message + '\x80';
    while (padded.size() % 64 != 56) padded += '\0';
    // The length is that of the message itself in bits, without the padding: 24 for "abc". It is
    // appended low byte first.
    const std::uint64_t bits = message.size() * 8;
    for (int i = 0; i < 8; ++i) padded += static_cast<char>(bits >> (8 * i));
    RipemdChaining chaining;
    RipemdInit(chaining);
    for (std::size_t at = 0; at < padded.size(); at += 64) {
        // The block must start at zero because its bytes are ORed in. They go through uint8_t
        // first, since a signed char such as 0x80 would otherwise spread ones over the upper bits
        // of the word.
        RipemdBlock block{};
        for (int i = 0; i < 64; ++i)
            block[i / 4] |= std::uint32_t{static_cast<std::uint8_t>(padded[at + i])} << (8 * (i % 4));
        RipemdCompress(chaining, block);
    }
    return DigestHex(chaining);
}

void FillPoolWithPositions()
{
    // The pool is used from index 1 to 64; index 0 is not part of it.
    for (int i = 1; i <= 64; ++i) SeedPool[i] = static_cast<std::uint8_t>(i);
}

// A random source that gives byte i the value i * 11.
bool CountingBytes(std::uint8_t* buffer, std::size_t length, RandomSourceError*)
{
    // Values wrap at 256. Bytes 1 to 20 run from 0x0B to 0xDC without wrapping, which makes them
    // easy to find again in the log.
    for (std::size_t i = 0; i < length; ++i) buffer[i] = static_cast<std::uint8_t>(i * 11);
    return true;
}

}  // namespace

// The lengths cover the padding cases: an empty message, one that spills into a second block at 56
// bytes, and a million bytes, which is exactly 15625 blocks plus one of padding alone.
TEST(Ripemd, PublishedTestVectors)
{
    struct Case {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
        {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
        {"abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "b0e20b6e3116640286ed3a87a5713079b21f5189"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
        {std::string(1000000, 'a'), "52783243c1697bdbe16d37f97f68f08325dc1528"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ripemd160Of(c.message), c.digest) << c.message.substr(0, 20);
}

TEST(HashGenerator, PoolHashIsTheChainingValueAfterThePoolBlock)
{
    FillPoolWithPositions();
    HashSeedPool();
    const RipemdChaining poolHash = HashGenerator.PoolHash;

    // One more compression with the padding of a 64-byte message must give
    // the hash of the pool's bytes.
    RipemdChaining chaining = poolHash;
    // This is what a 64-byte message leaves for its last block: the 0x80 byte in the low end of
    // word 0 and the length, 64 * 8 = 512 bits, in word 14.
    RipemdBlock padding{};
    padding[0] = 0x80;
    padding[14] = 512;
    RipemdCompress(chaining, padding);
    ripemd160_ctx reference;
    ripemd160_init(&reference);
    ripemd160_update(&reference, 64, &SeedPool[1]);
    std::uint8_t digest[20];
    ripemd160_digest(&reference, 20, digest);
    EXPECT_EQ(DigestHex(chaining), Hex(digest, 20).toLower());

    // Every byte counts, the newest timer bytes at the end included.
    for (int position : {1, 2, 33, 61, 63, 64}) {
        // The pool is refilled each time so that a single flipped bit is the sole difference from
        // the reference hash.
        FillPoolWithPositions();
        SeedPool[position] ^= 0x01;
        HashSeedPool();
        EXPECT_NE(HashGenerator.PoolHash, poolHash) << position;
    }
}

// Pool bytes 1..64 and random bytes i * 11: the candidates of counters 7 and
// 8 are not below the number of all deals and are skipped.
TEST(HashGenerator, FixedInputsGiveFixedDealsAndSkipRejectedCandidates)
{
    SetRandomSourceForTesting(CountingBytes);
    FillPoolWithPositions();
    HashSeedPool();
    ASSERT_TRUE(FetchSystemRandom());
    // The counter goes up before it is used, so starting from 0 gives the first deal counter 1.
    HashGenerator.HashCounter = 0;

    std::vector<BoardRecord> boards;
    for (int i = 0; i < 7; ++i) boards.push_back(NextHashDeal());

    const int expectedCounters[] = {1, 2, 3, 4, 5, 6, 9};
    for (int i = 0; i < 7; ++i) {
        const auto& id = boards[i].DealId;
        // The last four bytes of DealId hold the counter, high byte first, so a deal records which
        // candidate it came from. Seven deals use up nine counters here.
        EXPECT_EQ(id[12] << 24 | id[13] << 16 | id[14] << 8 | id[15], expectedCounters[i]);
        EXPECT_EQ(boards[i].Status, 0);
    }
    EXPECT_EQ(HashGenerator.HashCounter, 9);

    EXPECT_EQ(Hex(boards[0].DealId.data(), 16), "AB3F5CD4438A03DD7DC70F1E00000001");
    // A void suit shows as nothing after its dot: the first hand has 6 + 2 + 5 + 0 = 13 cards.
    EXPECT_EQ(BoardToText(boards[0], 0), "987654.98.A7632. KT.K653.9.KT9853 AJ3.Q72.KQT8.AQ4 Q2.AJT4.J54.J762 ");
    EXPECT_EQ(Hex(boards[6].DealId.data(), 16), "3D86E5ADC2E27A2385B8EB8700000009");
    EXPECT_EQ(BoardToText(boards[6], 0), "T854.J9642.5.K63 AJ.A85.62.AQJ854 KQ.K.AKQT97.T972 97632.QT73.J843. ");
}

TEST(HashGenerator, SeedingLogsThePoolTheRandomBytesAndThePoolHash)
{
    ManualClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 300)));
    SetClock(&clock);
    InitLogFile();
    SetRandomSourceForTesting(CountingBytes);
    FillPoolWithPositions();
    ActivationTimeMs = 10 * 3600 * 1000;
    // Seeding adds 16 bits for the time stamp, so 56 is what gets logged and saved before the
    // count returns to 0. The 77 below is a leftover counter that seeding has to clear.
    SeedCounter = 40;
    HashGenerator.HashCounter = 77;

    ASSERT_TRUE(SeedHashGenerator());

    // 300 is 0x012C, stored with the high byte at 63 and the low byte at 64.
    EXPECT_EQ(SeedPool[63], 0x01);  // 300 ms after the activation
    EXPECT_EQ(SeedPool[64], 0x2C);
    const QString pool = GetSetting("Init_settings", "Seedm", "");
    EXPECT_EQ(pool, SeedPoolText());
    EXPECT_EQ(GetSetting("Init_settings", "Seedm_counter", ""), "56");
    const RipemdChaining poolHash = HashGenerator.PoolHash;
    // Hashing once more gives the same value, which shows that the pool did not change between
    // being hashed and being saved.
    HashSeedPool();
    EXPECT_EQ(HashGenerator.PoolHash, poolHash);  // the hash of the pool as saved

    EXPECT_EQ(LogLines(), QStringList({"  New random bits collected: 56", "  Seedm: " + pool,
                                       "  Seedr: 0B16212C37424D58636E79848F9AA5B0BBC6D1DC",
                                       "  Seedo: " + DigestHex(poolHash).toUpper()}));
    EXPECT_EQ(SeedCounter, 0);
    EXPECT_EQ(HashGenerator.GeneratorKind, 1);
    EXPECT_EQ(HashGenerator.HashCounter, 0);
    EXPECT_EQ(Hex(NextHashDeal().DealId.data() + 12, 4), "00000001");
}

// Three ways to fail: the source claims success but the bytes in use are zero, it refuses without
// a reason, or it reports an error. Without a number from the source the message shows 999 and an
// empty description.
TEST(HashGenerator, RandomSourceFailureStopsBeforeGenerating)
{
    struct Case {
        const char* name;
        RandomSource source;
        QString number;
        QString description;
    } cases[] = {
        {"zero bytes",
         [](std::uint8_t* buffer, std::size_t length, RandomSourceError*) {
             std::fill_n(buffer, length, 0);
             // A nonzero byte here makes sure that the zero check looks at the bytes in use and
             // not at the whole buffer.
             buffer[0] = 0x55;  // byte 0 is not used
             return true;
         },
         "999", ""},
        {"refused", [](std::uint8_t*, std::size_t, RandomSourceError*) { return false; }, "999", ""},
        {"error",
         [](std::uint8_t*, std::size_t, RandomSourceError* error) {
             *error = {5, "Input/output error"};
             return false;
         },
         "5", "Input/output error"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSharedState();
        ManualClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
        SetClock(&clock);
        QFile::remove(LogFilePath);
        InitLogFile();
        ScriptedPrompts prompts;
        // A run that succeeded earlier left its random bytes and selection.
        SetRandomSourceForTesting(CountingBytes);
        // A good run first leaves real random bytes behind. The failing run must log forty zeros
        // instead of them, and must not switch GeneratorKind from 0 to 1.
        ASSERT_TRUE(SeedHashGenerator());
        HashGenerator.GeneratorKind = 0;
        QFile::remove(LogFilePath);
        SetRandomSourceForTesting(c.source);
        SeedCounter = 100;

        EXPECT_FALSE(SeedHashGenerator());

        const QString text = "      Error: " + c.number + " in RtlGenRandom procedure      \r\n      " + c.description +
                             "     \r\n      Board Set cannot be generated      ";
        ASSERT_EQ(prompts.boxes().size(), 1u);
        EXPECT_EQ(prompts.boxes()[0].text, text);
        EXPECT_EQ(prompts.boxes()[0].title, "Generate New Board Set");
        EXPECT_EQ(prompts.boxes()[0].style, 16);
        const QStringList lines = LogLines();
        // The lines are the bit count, the pool, the random bytes and the message. No pool hash
        // line follows, as the run stops before it.
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[2], "  Seedr: " + QString(40, u'0'));
        EXPECT_EQ(lines[3], MessageLogLine(text, "Generate New Board Set"));
        // The time stamp's 16 bits were added, but the count is not reset, because no generation
        // used them.
        EXPECT_EQ(SeedCounter, 116);
        EXPECT_EQ(HashGenerator.GeneratorKind, 0);
    }
}
