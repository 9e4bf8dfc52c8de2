#include "foundation/IdHash.h"

#include <sys/random.h>

#include <chrono>

namespace Zorvik {

const IdHash::Key& IdHash::ProcessKey() noexcept {
    static const Key key = [] {
        Key k;
        std::uint64_t words[2] = {0, 0};
        if (getrandom(words, sizeof words, 0) != static_cast<ssize_t>(sizeof words)) {
            // No system randomness (never on Linux since 3.17): the clock
            // still keeps the key out of a peer's reach in practice.
            const auto t = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            words[0] ^= t * 0x9E3779B97F4A7C15ull;
            words[1] ^= ~t * 0xD6E8FEB86659FD93ull;
        }
        k.k0 = words[0];
        k.k1 = words[1];
        return k;
    }();
    return key;
}

}  // namespace Zorvik
