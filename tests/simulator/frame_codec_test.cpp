/*
 * Checks the frame codec without a machine or link: a plain frame is encoded into a second buffer,
 * then compared with the expected bytes or decoded in place and compared with the plain one. Both
 * frame lengths and both directions' addends are used. The last test covers the board reader code
 * table instead.
 */
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Frame = std::array<std::uint8_t, LongFrameLength>;

// 37 is odd, so the pattern repeats no value within 256 places and a shifted or swapped byte shows
// up. Byte 7 gets 14 (270 modulo 256), which encoding replaces with the check byte.
Frame LongPlainFrame()
{
    Frame plain{};
    plain[0] = MachineCommand::DealSetup;
    for (int i = 1; i < LongFrameLength; ++i) plain[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return plain;
}

TEST(FrameCodec, CheckByteOfTheShortExample)
{
    const Frame plain{MachineCommand::Version, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
    Frame frame{};
    EncodeFrame(plain.data(), frame.data(), ShortFrameLength, ScrambleAddendToMachine);
    EXPECT_EQ(FrameSum(plain.data(), ShortFrameLength), 0x0A);
    // The check byte is the sum with every bit inverted: 0x0A ^ 0xFF = 0xF5.
    EXPECT_EQ(frame[CheckByteIndex], 0xF5);
}

// The key starts at the plain sum, grows by the addend after each byte, skips
// byte 7 (sent plain) and goes on at byte 8 as if byte 7 were not there.
TEST(FrameCodec, ScramblesEveryByteButTheCheckByteWithOneRunningKey)
{
    for (std::uint8_t addend : {ScrambleAddendToMachine, ScrambleAddendFromMachine}) {
        const Frame plain = LongPlainFrame();
        Frame frame{};
        EncodeFrame(plain.data(), frame.data(), LongFrameLength, addend);
        const std::uint8_t sum = FrameSum(plain.data(), LongFrameLength);
        ASSERT_EQ(frame[CheckByteIndex], static_cast<std::uint8_t>(sum ^ 0xFF));
        // Counts scrambled bytes, not positions: byte 6 uses sum + 6 * addend, byte 8 sum + 7 *
        // addend, modulo 256.
        int step = 0;
        for (int i = 0; i < LongFrameLength; ++i) {
            if (i == CheckByteIndex) continue;
            const auto key = static_cast<std::uint8_t>(sum + step * addend);
            EXPECT_EQ(frame[i], plain[i] ^ key) << "byte " << i;
            ++step;
        }
    }
}

TEST(FrameCodec, DecodingRestoresAValidFrameInBothLengths)
{
    for (int length : {ShortFrameLength, LongFrameLength}) {
        Frame plain = LongPlainFrame();
        if (length == ShortFrameLength) plain[0] = MachineCommand::Status;
        Frame frame{};
        EncodeFrame(plain.data(), frame.data(), length, ScrambleAddendFromMachine);
        std::uint8_t key = DecodeFrameHeader(frame.data(), ScrambleAddendFromMachine);
        // The tail must go on from the key the header returned; the end index is inclusive.
        if (length == LongFrameLength)
            ApplyFrameKey(frame.data(), ShortFrameLength, LongFrameLength - 1, key, ScrambleAddendFromMachine);
        EXPECT_TRUE(FrameCheckGood(frame.data(), length));
        for (int i = 0; i < length; ++i) {
            if (i == CheckByteIndex) continue;
            EXPECT_EQ(frame[i], plain[i]) << "length " << length << " byte " << i;
        }
        // One flipped bit moves the sum by 64, so the check byte no longer matches.
        frame[3] ^= 0x40;
        EXPECT_FALSE(FrameCheckGood(frame.data(), length));
    }
}

// Eight bits with exactly four set give 70 values, from 00001111 (15) to 11110000 (240); numbers
// outside 1 to 70 give 0.
TEST(MachineProtocol, BoardReaderCodesAreTheFourBitValuesInOrder)
{
    EXPECT_EQ(BoardReaderCode(1), 15);
    EXPECT_EQ(BoardReaderCode(2), 23);
    EXPECT_EQ(BoardReaderCode(70), 240);
    EXPECT_EQ(BoardReaderCode(0), 0);
    EXPECT_EQ(BoardReaderCode(71), 0);
}

}  // namespace
