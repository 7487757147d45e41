/*
 * Checks how the 64-byte seed pool is fed, saved, loaded and turned into the state of the shuffle
 * generator. Cursor moves and timer readings push bytes in at position 64 and raise a bit counter
 * that stops at 512. The settings store keeps pool and counter between runs, and seeding takes the
 * last twelve positions together with the date and time. All of this is global state, which the
 * tests overwrite with known values; a settable clock and cursor make the results exact.
 */
#include "generator/entropy_pool.h"

#include "core/log.h"
#include "core/uniform_random.h"
#include "generator/hash_generator.h"
#include "generator/log_lines.h"
#include "generator/shuffle.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/settings.h"
#include "support/store_without_writes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// FillPool(0) puts 1 to 64 into the pool, FillPool(0xA0) puts 0xA1 to 0xE0. Position 0 is not
// touched.
void FillPool(std::uint8_t first)
{
    for (int i = 1; i <= 64; ++i) SeedPool[i] = static_cast<std::uint8_t>(first + i);
}

// Pool positions 1..64 as one byte string.
QByteArray PoolBytes() { return QByteArray(reinterpret_cast<const char*>(&SeedPool[1]), 64); }

}  // namespace

TEST(EntropyPool, CursorSamplesCountOnlyWhenBothCoordinatesMove)
{
    QPoint cursor(100, 200);
    // The variable is captured by reference, so each later assignment to cursor is what the next
    // call samples.
    SetCursorSourceForTesting([&] { return cursor; });
    FillPool(0);
    AddMouseEntropy();  // from the start-up sample (0, 0)
    ASSERT_EQ(SeedCounter, 8);

    // A sample is compared with the last one that counted, not with the one before it: from (150,
    // 200) to (100, 260) both coordinates move, but x is again the 100 of the counted (100, 200),
    // so nothing is added.
    struct Step {
        QPoint to;
        bool counts;
    } steps[] = {
        {{150, 200}, false},  // along x only
        {{100, 260}, false},  // along y only
        {{100, 200}, false},  // back where it was
        {{101, 203}, true},   // (101 & 15) * 16 + (203 & 15) = 0x5B
        {{-3, -18}, true},    // negative coordinates: 0xDE
    };
    const std::uint8_t appended[] = {0x5B, 0xDE};
    int counted = 0;
    for (const Step& step : steps) {
        const QByteArray before = PoolBytes();
        const int counter = SeedCounter;
        cursor = step.to;
        AddMouseEntropy();
        EXPECT_EQ(MouseSampleX, step.to.x());
        EXPECT_EQ(MouseSampleY, step.to.y());
        if (!step.counts) {
            EXPECT_EQ(PoolBytes(), before);
            EXPECT_EQ(SeedCounter, counter);
            continue;
        }
        // The byte at position 1 drops out, the others move down one place and the new byte lands
        // at 64.
        EXPECT_EQ(PoolBytes(), before.mid(1) + char(appended[counted++]));
        EXPECT_EQ(SeedCounter, counter + 8);
        EXPECT_EQ(LastMouseSampleX, step.to.x());
        EXPECT_EQ(LastMouseSampleY, step.to.y());
    }

    // The counter stands at 24 here, so 100 more moves of 8 bits would give 824 without the limit.
    for (int i = 0; i < 100; ++i) {
        cursor += QPoint(1, 1);
        AddMouseEntropy();
    }
    EXPECT_EQ(SeedCounter, 512);
}

TEST(EntropyPool, TimerValueIsTheTimeSinceActivation)
{
    // No day is added when the clock has passed midnight: 200 - 86399900 = -86399700, and its low
    // 16 bits are 0xA52C, not the 0x012C of the true 300 ms.
    struct Case {
        QTime now;
        std::int32_t activation;
        std::uint8_t high, low;
    } cases[] = {
        {QTime(9, 30, 0, 300), (9 * 3600 + 30 * 60) * 1000, 0x01, 0x2C},
        {QTime(0, 0, 0, 200), 86399900, 0xA5, 0x2C},  // over midnight
        {QTime(12, 0, 0), 0, 0x2E, 0x00},             // 43200000 & 0xFFFF
    };
    for (const Case& c : cases) {
        ManualClock clock(QDateTime(QDate(2024, 3, 5), c.now));
        SetClock(&clock);
        FillPool(0);
        ActivationTimeMs = c.activation;
        // Another 16 bits would make 516, so the limit is seen here too.
        SeedCounter = 500;
        const QByteArray before = PoolBytes();
        AddTimerEntropy();
        EXPECT_EQ(PoolBytes(), before.mid(2) + char(c.high) + char(c.low));
        EXPECT_EQ(SeedCounter, 512);
    }
}

TEST(EntropyPool, ShiftRegisterSeedFromPoolDateAndTime)
{
    // Positions 53 to 64 hold 1 to 12 and become the first three words, the earliest byte highest.
    for (int i = 0; i < 12; ++i) SeedPool[53 + i] = static_cast<std::uint8_t>(i + 1);
    // The fourth word is the days since 1 January 2008 modulo 8192, shifted left by 18, XOR the
    // hundredths of a second since midnight, rounded. So 8195 days give 3, the day before the
    // start gives 8191, and 126 ms give 13. A time can need 24 bits and reach into the day's bits,
    // where XOR and addition differ.
    struct Case {
        QDateTime now;
        std::uint32_t word3;
    } cases[] = {
        {QDateTime(QDate(2008, 1, 1), QTime(0, 0)), 0},
        {QDateTime(QDate(2008, 1, 2), QTime(0, 0, 1)), (1u << 18) ^ 100},
        {QDateTime(QDate(2008, 1, 1).addDays(8192 + 3), QTime(23, 59, 59, 994)), (3u << 18) ^ 8639999},
        {QDateTime(QDate(2007, 12, 31), QTime(0, 0, 0, 126)), (8191u << 18) ^ 13},
    };
    for (const Case& c : cases) {
        ManualClock clock(c.now);
        SetClock(&clock);
        SeedShiftRegister();
        EXPECT_EQ(ShiftRegister, (std::array<std::uint32_t, 4>{0x01020304, 0x05060708, 0x090A0B0C, c.word3}))
            << c.now.toString().toStdString();
    }
}

TEST(EntropyPool, SavedPoolLoadsBackWithTheStartUpCursor)
{
    FillPool(0xA0);
    SeedCounter = 200;
    SaveSeedPool();
    const QString saved = GetSetting("Init_settings", "Seedm", "");
    EXPECT_EQ(saved.size(), 128);
    EXPECT_EQ(saved.left(6), "A1A2A3");
    EXPECT_EQ(saved, saved.toUpper());
    EXPECT_EQ(GetSetting("Init_settings", "Seedm_counter", ""), "200");

    const QByteArray before = PoolBytes();
    // Reset in between, so that the bytes compared below can only come from the store.
    ResetEntropyPool();
    LoadSeedPool(0x1234, -2);
    EXPECT_EQ(PoolBytes().left(62), before.left(62));
    EXPECT_EQ(SeedPool[63], 0xFE);  // y
    EXPECT_EQ(SeedPool[64], 0x34);  // x
    // The stored 200 and 16 bits for the two cursor bytes.
    EXPECT_EQ(SeedCounter, 216);
    EXPECT_EQ(GetSetting("Init_settings", "Seedm", ""), saved);  // not written again
}

TEST(EntropyPool, LoadKeepsTheCounterInRange)
{
    // The stored count is rounded and raised to at least 0 before the 16 cursor bits are added:
    // 12.6 gives 13 + 16 = 29, and -5 gives 16, not 11. 500 would give 516 and stops at 512.
    struct Case {
        const char* stored;
        int loaded;
    } cases[] = {{"0", 16},      {"500", 512}, {"512", 512}, {"12.6", 29}, {"-5", 16},
                 {"99999", 512}, {"abc", 16},  {"", 16},     {"nan", 16},  {"inf", 512}};
    for (const Case& c : cases) {
        // Long enough to be loaded; a short text would bring a fresh pool instead of this counter
        // test.
        SaveSetting("Init_settings", "Seedm", QString(128, u'7'));
        SaveSetting("Init_settings", "Seedm_counter", c.stored);
        LoadSeedPool(0, 0);
        EXPECT_EQ(SeedCounter, c.loaded) << c.stored;
    }
}

// A text too short to hold bytes 1..62 is no pool: a fresh one is made from
// the uniform random values and saved at once.
TEST(EntropyPool, ShortPoolTextGivesAFreshSavedPool)
{
    // 62 bytes need 124 digits, so 123 is the longest text that is still refused.
    const QString shortTexts[] = {"", QString(123, u'1'), QString(64, u'1')};
    std::set<QByteArray> pools;
    for (int i = 0; i < 3; ++i) {
        // A different seed each round, so that the three fresh pools must differ.
        SeedUniformRandom(i);
        SaveSetting("Init_settings", "Seedm", shortTexts[i]);
        LoadSeedPool(7, 9);
        const QString saved = GetSetting("Init_settings", "Seedm", "");
        ASSERT_EQ(saved.size(), 128) << i;
        EXPECT_EQ(saved, saved.toUpper());
        EXPECT_EQ(QByteArray::fromHex(saved.left(124).toLatin1()), PoolBytes().left(62));
        EXPECT_EQ(SeedPool[63], 9);
        EXPECT_EQ(SeedPool[64], 7);
        pools.insert(PoolBytes());
    }
    EXPECT_EQ(pools.size(), 3u);
}

// From 124 characters on, bytes 1..62 are read from the first 124, any
// character giving some digit value; the stored text is kept as it is.
TEST(EntropyPool, LongEnoughPoolTextIsReadWhateverItHolds)
{
    struct Case {
        QString stored;
        int byte1;  // the pool's byte 1
        int byte62;
    };
    const Case cases[] = {
        {QString(124, u'a') + "bcde", 0xAA, 0xAA},  // lower-case digits
        {QString(124, u'1'), 0x11, 0x11},           // bytes 63 and 64 missing
        {QString(126, u'1'), 0x11, 0x11},
        {QString(130, u'1'), 0x11, 0x11},
        {"G" + QString(127, u'1'), 0x01, 0x11},                      // 'G' counts 0
        {QString(122, u'2') + " Z" + QString(4, u'3'), 0x22, 0x93},  // ' ' and 'Z': 9 and 3
        {QString(127, u'1') + "G", 0x11, 0x11},                      // digit 128 is not used
    };
    for (const Case& c : cases) {
        SaveSetting("Init_settings", "Seedm", c.stored);
        LoadSeedPool(7, 9);
        EXPECT_EQ(SeedPool[1], c.byte1) << c.stored.toStdString();
        EXPECT_EQ(SeedPool[62], c.byte62) << c.stored.toStdString();
        EXPECT_EQ(SeedPool[63], 9);
        EXPECT_EQ(GetSetting("Init_settings", "Seedm", ""), c.stored);
    }
}

TEST(EntropyPool, ShuffleGeneratorSeedingSavesLogsAndResetsTheCounter)
{
    ManualClock clock(QDateTime(QDate(2008, 1, 2), QTime(0, 0, 1)));
    SetClock(&clock);
    InitLogFile();
    FillPool(0);
    // 300 ms before the clock's 1000, which makes the timer bytes 0x01 and 0x2C.
    ActivationTimeMs = 1000 - 300;
    SeedCounter = 100;
    // The other kind, so that the seeding has to switch it back.
    HashGenerator.GeneratorKind = 1;

    SeedShuffleGenerator();

    EXPECT_EQ(HashGenerator.GeneratorKind, 0);
    EXPECT_EQ(SeedPool[63], 0x01);
    EXPECT_EQ(SeedPool[64], 0x2C);
    EXPECT_EQ(GetSetting("Init_settings", "Seedm", ""), SeedPoolText());
    // The 100 from before and the timer's 16: the count is saved and logged before it goes back to
    // 0.
    EXPECT_EQ(GetSetting("Init_settings", "Seedm_counter", ""), "116");
    // Pool positions 53..62 held 55..64 before the two timer bytes moved in.
    EXPECT_EQ(LogLines(),
              QStringList({"  New random bits collected: 116", "  Seed: 3738393A 3B3C3D3E 3F40012C 00040064"}));
    EXPECT_EQ(SeedCounter, 0);
}

// The pool the store does not take is told, once for the pool and its count.
TEST(EntropyPool, APoolTheStoreDoesNotTakeIsTold)
{
    ScriptedPrompts prompts;
    FillPool(0x10);
    SeedCounter = 40;
    // This save goes through. The pool and count differ from those of the second save, so a write
    // that got in after all would change the file.
    SaveSeedPool();
    FillPool(0x20);
    SeedCounter = 80;
    const StoreWithoutWrites store(prompts);
    SaveSeedPool();
    EXPECT_TRUE(store.FileUnchanged());
    EXPECT_EQ(store.BoxesTold(), 1u);
}
