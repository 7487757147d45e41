/*
 * Computes the check byte of link frames and scrambles or unscrambles the other bytes. The plain
 * sum doubles as the starting key, and the receiver gets it back from byte 7.
 */
#include "protocol/frame_codec.h"

std::uint8_t FrameSum(const std::uint8_t* plain, int length)
{
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        if (i != CheckByteIndex) sum += plain[i];
    return static_cast<std::uint8_t>(sum);
}

void ApplyFrameKey(std::uint8_t* bytes, int first, int last, std::uint8_t& key, std::uint8_t addend)
{
    for (int i = first; i <= last; ++i) {
        bytes[i] ^= key;
        key = static_cast<std::uint8_t>(key + addend);
    }
}

void EncodeFrame(const std::uint8_t* plain, std::uint8_t* frame, int length, std::uint8_t addend)
{
    // Taken before any byte is written, because `frame` may be the same buffer as `plain`.
    const std::uint8_t sum = FrameSum(plain, length);
    for (int i = 0; i < length; ++i)
        if (i != CheckByteIndex) frame[i] = plain[i];
    frame[CheckByteIndex] = static_cast<std::uint8_t>(sum ^ 0xFF);
    std::uint8_t key = sum;
    ApplyFrameKey(frame, 0, CheckByteIndex - 1, key, addend);
    // The key carries on from byte 6; byte 7 does not advance it, so byte 8 uses sum + 7 * addend,
    // modulo 256.
    if (length > ShortFrameLength) ApplyFrameKey(frame, ShortFrameLength, length - 1, key, addend);
}

std::uint8_t DecodeFrameHeader(std::uint8_t* frame, std::uint8_t addend)
{
    std::uint8_t key = static_cast<std::uint8_t>(frame[CheckByteIndex] ^ 0xFF);
    ApplyFrameKey(frame, 0, CheckByteIndex - 1, key, addend);
    return key;
}

bool FrameCheckGood(const std::uint8_t* plain, int length)
{
    unsigned sum = 0;
    for (int i = 0; i < length; ++i) sum += plain[i];
    // A sum of 0x30 has check byte 0xCF, and together they give 0xFF.
    return static_cast<std::uint8_t>(sum) == 0xFF;
}
