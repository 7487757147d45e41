/*
 * Collects random bits from the clock and the mouse in a byte pool, keeps the pool in the settings
 * between runs and seeds the shuffle generator from it. New bytes enter at the end and push the
 * oldest out at the front, while SeedCounter tracks the bits credited since the last shuffle
 * seeding. LoadSeedPool restores both values, the Add functions extend them, and
 * SeedShuffleGenerator adds a last time sample, saves the pool and fills ShiftRegister.
 */
#include "generator/entropy_pool.h"

#include "core/log.h"
#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "core/startup.h"
#include "core/text_helpers.h"
#include "core/uniform_random.h"
#include "generator/hash_generator.h"
#include "generator/shuffle.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/settings.h"

#include <algorithm>
#include <cmath>

// Positions 1..64 are used, with the newest byte at 64; position 0 takes no part in shifting,
// saving or seeding.
std::array<std::uint8_t, 65> SeedPool{};
std::int16_t SeedCounter = 0;
std::int32_t ActivationTimeMs = 0;
std::int32_t MouseSampleX = 0;
std::int32_t MouseSampleY = 0;
std::int32_t LastMouseSampleX = 0;
std::int32_t LastMouseSampleY = 0;

namespace {

const QString PoolKey = QStringLiteral("Seedm");
const QString CounterKey = QStringLiteral("Seedm_counter");
const QString PoolNotKept =
    QStringLiteral("the random pool of the generators is not kept; the next start begins from the one kept before");
constexpr int MaxSeedCounter = 512;

// The credit stops at 512, which is the 64 pool bytes in use times 8 bits.
void CreditBits(int bits) { SeedCounter = static_cast<std::int16_t>(std::min(SeedCounter + bits, MaxSeedCounter)); }

// Drops the oldest `count` bytes; the last `count` positions are then free.
void ShiftPool(int count) { std::copy(SeedPool.begin() + 1 + count, SeedPool.end(), SeedPool.begin() + 1); }

// The saved pool's digits, read as they always were: the usual value of 0-9,
// A-F and a-f, and some value 0..15 for any other character, so that a stray
// character costs one digit, not the collected pool.
int PoolDigitValue(QChar c)
{
    // 'A' is 65: less 48 is 17, less 7 is 10. 'a' is 97 and gives 42, whose low four bits are 10
    // as well.
    int value = c.unicode();
    if (value >= 48) value -= 48;
    if (value > 9) value -= 7;
    return value & 15;
}

// Bytes 1..62 come from the first 124 characters; the rest are not used.
constexpr int PoolTextUsed = 124;

std::int16_t CounterFromText(const QString& text)
{
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok || std::isnan(value)) value = 0;
    // Clamped before the narrowing, so a stored 9999 becomes 512 and a negative number 0.
    return static_cast<std::int16_t>(std::nearbyint(std::clamp(value, 0.0, double(MaxSeedCounter))));
}

}  // namespace

void AddTimerEntropy()
{
    const auto now = static_cast<std::int32_t>(MillisecondsSinceMidnight());
    // Only the low 16 bits are kept: 70000 ms leaves 4464, stored as the bytes 0x11 and 0x70.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(now - ActivationTimeMs) & 0xFFFF;
    ShiftPool(2);
    SeedPool[63] = static_cast<std::uint8_t>(elapsed >> 8);
    SeedPool[64] = static_cast<std::uint8_t>(elapsed & 0xFF);
    CreditBits(16);
}

void AddMouseEntropy()
{
    const QPoint cursor = CursorPosition();
    MouseSampleX = cursor.x();
    MouseSampleY = cursor.y();
    // Both coordinates must have changed, so a resting pointer or a purely horizontal or vertical
    // move earns no credit.
    if (MouseSampleX == LastMouseSampleX || MouseSampleY == LastMouseSampleY) return;
    LastMouseSampleX = MouseSampleX;
    LastMouseSampleY = MouseSampleY;
    ShiftPool(1);
    // The low four bits of each coordinate make one byte: x 300 and y 200 give 12 * 16 + 8 = 200.
    SeedPool[64] = static_cast<std::uint8_t>((MouseSampleX & 15) * 16 + (MouseSampleY & 15));
    CreditBits(8);
}

QString SeedPoolText()
{
    QString text;
    text.reserve(128);
    for (int i = 1; i <= 64; ++i) text += HexByte(SeedPool[i]);
    return text;
}

void SaveSeedPool()
{
    bool saved = SaveSettingIfChanged(InitSettingsSection, PoolKey, SeedPoolText());
    // The call stands before `&& saved`, so the counter is written even when the pool could not
    // be.
    saved = SaveSettingIfChanged(InitSettingsSection, CounterKey, QString::number(SeedCounter)) && saved;
    if (!saved) TellSettingsNotWritten(PoolNotKept);
}

void LoadSeedPool(int cursorX, int cursorY)
{
    SeedCounter = CounterFromText(GetSetting(InitSettingsSection, CounterKey, QStringLiteral("0")));
    const QString stored = GetSetting(InitSettingsSection, PoolKey, QString());
    if (stored.size() >= PoolTextUsed) {
        // Positions 63 and 64 are taken from the cursor below.
        for (int i = 1; i <= 62; ++i)
            SeedPool[i] =
                static_cast<std::uint8_t>(PoolDigitValue(stored[2 * i - 2]) * 16 + PoolDigitValue(stored[2 * i - 1]));
    } else {
        for (int i = 1; i <= 64; ++i) SeedPool[i] = static_cast<std::uint8_t>(UniformRandom() * 256);
        SaveSettingOrTell(InitSettingsSection, PoolKey, SeedPoolText(), PoolNotKept);
    }
    // Set after either branch, so each start differs by the cursor position even when the stored
    // pool is the same.
    SeedPool[64] = static_cast<std::uint8_t>(cursorX & 255);
    SeedPool[63] = static_cast<std::uint8_t>(cursorY & 255);
    CreditBits(16);
}

void SeedShiftRegister()
{
    const QDateTime now = CurrentClock().Now();
    const auto days = static_cast<std::uint32_t>(DaysSince2008(now.date())) & 8191;
    const auto centiseconds = static_cast<std::uint32_t>((now.time().msecsSinceStartOfDay() + 5) / 10);
    // The day fills bits 18..30 and the time of day needs up to 24 bits, so the two overlap and
    // are mixed by exclusive or.
    ShiftRegister[3] = (days << 18) ^ centiseconds;
    for (int i = 0; i <= 2; ++i) {
        // The three words take the newest twelve bytes, 53..64, with the first byte of each word
        // the most significant.
        ShiftRegister[i] = std::uint32_t{SeedPool[4 * i + 53]} << 24 | std::uint32_t{SeedPool[4 * i + 54]} << 16 |
                           std::uint32_t{SeedPool[4 * i + 55]} << 8 | std::uint32_t{SeedPool[4 * i + 56]};
    }
}

void SeedShuffleGenerator()
{
    HashGenerator.GeneratorKind = 0;
    // Comes before the saving and seeding so that the moment of the click counts in both; its two
    // bytes become the low half of ShiftRegister[2].
    AddTimerEntropy();
    SaveSeedPool();
    SeedShiftRegister();
    WriteLogLine(QStringLiteral("  New random bits collected: ") + QString::number(SeedCounter));
    QString seed = QStringLiteral("  Seed:");
    for (std::uint32_t word : ShiftRegister) seed += u' ' + HexLong(static_cast<std::int32_t>(word));
    WriteLogLine(seed);
    SeedCounter = 0;
}

void ResetEntropyPool()
{
    SeedPool.fill(0);
    SeedCounter = 0;
    ActivationTimeMs = 0;
    MouseSampleX = 0;
    MouseSampleY = 0;
    LastMouseSampleX = 0;
    LastMouseSampleY = 0;
}
