#include "generator/ripemd.h"

#include <nettle/ripemd160.h>

#include <algorithm>

// nettle has no public compression call, but its context keeps the chaining
// value in `state` and compresses every full block as soon as it has one, so
// one full block fed to a context with our chaining value is one compression.
static_assert(sizeof(ripemd160_ctx::state) == sizeof(RipemdChaining));

void RipemdInit(RipemdChaining& chaining)
{
    ripemd160_ctx context;
    ripemd160_init(&context);
    std::copy_n(context.state, 5, chaining.begin());
}

void RipemdCompress(RipemdChaining& chaining, const RipemdBlock& block)
{
    std::uint8_t bytes[RIPEMD160_BLOCK_SIZE];
    for (int i = 0; i < 16; ++i)
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<std::uint8_t>(block[i] >> (8 * b));
    ripemd160_ctx context;
    ripemd160_init(&context);
    std::copy(chaining.begin(), chaining.end(), context.state);
    ripemd160_update(&context, sizeof bytes, bytes);
    std::copy_n(context.state, 5, chaining.begin());
}
