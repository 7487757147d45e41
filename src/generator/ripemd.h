#pragma once
// The RIPEMD-160 compression function on its own. Callers build their blocks
// (padding and length included) themselves.
#include <array>
#include <cstdint>

using RipemdChaining = std::array<std::uint32_t, 5>;
using RipemdBlock = std::array<std::uint32_t, 16>;  // words as the standard reads them

// The five standard initial values.
void RipemdInit(RipemdChaining& chaining);
// One compression of `block` into `chaining`.
void RipemdCompress(RipemdChaining& chaining, const RipemdBlock& block);
