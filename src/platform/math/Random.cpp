#include "platform/math/Random.h"

#include <atomic>
#include <cmath>

namespace Engine {

namespace {
std::atomic<Random::StateSource> g_source{nullptr};
}  // namespace

void RandomState::Seed(std::uint32_t seed) {
    // The engine's seeding: a 32-bit linear congruential walk fills the four
    // words, so nearby seeds give unrelated sequences and no state is all zero.
    m_x = seed;
    m_y = m_x * 1812433253u + 1u;
    m_z = m_y * 1812433253u + 1u;
    m_w = m_z * 1812433253u + 1u;
}

std::uint32_t RandomState::NextUInt() {
    const std::uint32_t t = m_x ^ (m_x << 11);
    m_x = m_y;
    m_y = m_z;
    m_z = m_w;
    m_w = m_w ^ (m_w >> 19) ^ t ^ (t >> 8);
    return m_w;
}

float RandomState::NextFloat01() {
    // 23 bits spread over [0, 1] with both ends reachable.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

void Random::SetStateSource(StateSource source) { g_source.store(source, std::memory_order_release); }

RandomState& Random::Current() {
    if (StateSource source = g_source.load(std::memory_order_acquire))
        if (RandomState* state = source()) return *state;
    static thread_local RandomState fallback(0x5EED);
    return fallback;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (minInclusive == maxExclusive) return minInclusive;
    RandomState& s = Current();
    if (minInclusive < maxExclusive) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<std::int64_t>(s.NextUInt() % span));
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(minInclusive) - maxExclusive);
    return static_cast<int>(maxExclusive + 1 + static_cast<std::int64_t>(s.NextUInt() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (minInclusive > maxInclusive) {
        const float t = minInclusive;
        minInclusive = maxInclusive;
        maxInclusive = t;
    }
    const float f = Current().NextFloat01();
    const float v = minInclusive + (maxInclusive - minInclusive) * f;
    // Rounding may step past the top end for wide ranges.
    return std::fmin(std::fmax(v, minInclusive), maxInclusive);
}

float Random::value() { return Current().NextFloat01(); }

void Random::InitState(int seed) { Current().Seed(static_cast<std::uint32_t>(seed)); }

}  // namespace Engine
