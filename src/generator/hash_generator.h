#pragma once
// The hash generator: each deal comes from a RIPEMD-160 digest of a counter,
// 20 bytes of the system's random source and a hash of the entropy pool. The
// first 12 digest bytes are a candidate deal number; candidates not below the
// number of all deals are thrown away and the counter moves on.
#include "core/board.h"
#include "generator/deal_numbering.h"
#include "generator/ripemd.h"
#include "platform/host.h"

#include <array>
#include <cstdint>

// The generator's fields; they keep their values from one run to the next.
struct HashGeneratorFields {
    // 1: the generation loop takes its deals from NextHashDeal; 0: from the
    // shuffle generator.
    std::uint8_t GeneratorKind = 0;
    // Set to 0 for each run, increased before each candidate.
    std::int32_t HashCounter = 0;
    // Filled in one request; positions 1..20 are used, 0 is not.
    std::array<std::uint8_t, 21> SystemRandomBytes{};
    // The chaining value after one compression of the pool.
    RipemdChaining PoolHash{};
    Number96 CandidateNumber{};
};
extern HashGeneratorFields HashGenerator;

// PoolHash := one compression of the 64 pool bytes from the initial values,
// no padding: the chaining value, not the hash of the pool.
void HashSeedPool();
// Fills SystemRandomBytes. Fails when the source fails or gives 20 zero bytes;
// `error` then holds the source's error (number 0 when it gave none).
bool FetchSystemRandom(RandomSourceError* error = nullptr);
// The next deal: Holder bytes and DealId (deal number, then HashCounter, both
// most significant byte first); every other field 0.
BoardRecord NextHashDeal();

// What the hash generator's button does before it generates: mix the timer
// value in, save and log the pool, hash it, fetch and log the random bytes.
// When the random source fails it shows the error box and returns false;
// otherwise it logs the pool hash, starts counting bits afresh, selects this
// generator and returns true.
bool SeedHashGenerator();

// The state before start-up.
void ResetHashGenerator();
