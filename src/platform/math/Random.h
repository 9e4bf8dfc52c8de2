#pragma once
// The engine's uniform random numbers for gameplay (not for secrets: the
// app's strong random numbers are StrongRandom). A xorshift128 generator;
// each runtime has its own, seeded when the runtime first draws (a fixed seed
// under a simulated clock, so tests repeat; from the system otherwise).
//
//   Random::Range(0, 3)        an int in [0, 3): 0, 1 or 2
//   Random::Range(0.5f, 2.0f)  a float in [0.5, 2], both ends included
//
// Main thread only, like the rest of the engine's API.

#include <cstdint>

namespace Engine {

// One generator's state.
class RandomState {
public:
    explicit RandomState(std::uint32_t seed = 0) { Seed(seed); }
    void Seed(std::uint32_t seed);
    std::uint32_t NextUInt();
    // [0, 1], both ends included.
    float NextFloat01();

private:
    std::uint32_t m_x = 0, m_y = 0, m_z = 0, m_w = 0;
};

class Random {
public:
    // An int in [minInclusive, maxExclusive); min when both are equal; with
    // min > max, an int in (max, min].
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive]; the ends are swapped when
    // min > max.
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float value();
    // Reseeds the current generator.
    static void InitState(int seed);

    // Where the current generator lives: the engine installs the current
    // runtime's; without one (or while it returns null) a process-wide
    // generator serves.
    using StateSource = RandomState* (*)();
    static void SetStateSource(StateSource source);

private:
    static RandomState& Current();
};

}  // namespace Engine
