#pragma once
// The frame format both sides of the link share: the check byte and the
// running-key scrambling. The application's link layer and the simulated
// machine use these same procedures, so the two can never drift apart.
//
// A frame is 8 bytes (short) or 136 bytes (long, bit 0x80 of byte 0 set):
// byte 0 code, 1..6 arguments or values, 7 check byte, 8..135 payload.
// The check byte is 0xFF xor the sum of the other plain bytes; every byte but
// byte 7 travels xored with a key that starts at that sum and grows by the
// direction's addend after each byte.
#include <cstdint>

constexpr int ShortFrameLength = 8;
constexpr int LongFrameLength = 136;
constexpr int FramePayloadLength = LongFrameLength - ShortFrameLength;
constexpr int CheckByteIndex = 7;
constexpr std::uint8_t LongFrameBit = 0x80;

// Fixed by the machine's firmware.
constexpr std::uint8_t ScrambleAddendToMachine = 0x4B;
constexpr std::uint8_t ScrambleAddendFromMachine = 0xA7;

// Sum modulo 256 of the plain bytes of a frame of `length` bytes, byte 7 left out.
std::uint8_t FrameSum(const std::uint8_t* plain, int length);

// Xors bytes first..last of `bytes` with the running key, advancing the key by
// `addend` after each byte. The same call scrambles and unscrambles.
void ApplyFrameKey(std::uint8_t* bytes, int first, int last, std::uint8_t& key, std::uint8_t addend);

// Builds the frame to send from `plain` (byte 7 of `plain` is not read):
// `frame` gets the check byte in byte 7 and the scrambled other bytes.
// `plain` and `frame` may be the same buffer.
void EncodeFrame(const std::uint8_t* plain, std::uint8_t* frame, int length, std::uint8_t addend);

// Unscrambles bytes 0..6 of a received frame in place and returns the key for
// byte 8, so that a payload read later can be unscrambled with
// ApplyFrameKey(frame, 8, 135, key, addend).
std::uint8_t DecodeFrameHeader(std::uint8_t* frame, std::uint8_t addend);

// True when the plain bytes of the frame, check byte included, sum to 0xFF.
bool FrameCheckGood(const std::uint8_t* plain, int length);

// Length of a frame whose plain byte 0 is `code`.
inline int FrameLengthOf(std::uint8_t code) { return (code & LongFrameBit) ? LongFrameLength : ShortFrameLength; }
