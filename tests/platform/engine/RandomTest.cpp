/*
 * Checks the bounds and the seeding of the engine's random numbers. Draws are static calls that
 * use the generator of the current runtime, so each test opens a RuntimeScope before drawing. The
 * range tests sample many values, and the last test switches between two runtimes to show that
 * their sequences are separate.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/RuntimeRandom.h"
#include "platform/math/Random.h"

namespace {

// Moves the current runtime's generator on by n draws, so two calls in a row give different
// stretches of one sequence.
std::vector<int> Draws(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Engine::Random::Range(0, 1000));
    return out;
}

}  // namespace

TEST(Random, IntegersLieInTheHalfOpenRangeAndReachEveryValue) {
    Engine::Runtime rt;
    Engine::RuntimeScope scope(rt);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Engine::Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // With five possible values and 2000 draws, a missing value points to the range and not to
    // chance.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(Engine::Random::Range(7, 7), 7);
    for (int i = 0; i < 200; ++i) {
        const int v = Engine::Random::Range(5, 2);  // reversed: (2, 5]
        ASSERT_GT(v, 2);
        ASSERT_LE(v, 5);
    }
}

TEST(Random, FloatsLieInTheClosedRangeWhicheverWayItIsGiven) {
    Engine::Runtime rt;
    Engine::RuntimeScope scope(rt);
    // Both start beyond the opposite end of the range (2 is above 1.5, 0 is below 0.5), so the
    // first draw replaces them.
    float lo = 2, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = Engine::Random::Range(0.5f, 1.5f);
        ASSERT_GE(v, 0.5f);
        ASSERT_LE(v, 1.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float w = Engine::Random::Range(1.5f, 0.5f);
        ASSERT_GE(w, 0.5f);
        ASSERT_LE(w, 1.5f);
    }
    EXPECT_LT(lo, 0.51f);
    EXPECT_GT(hi, 1.49f);
    EXPECT_EQ(Engine::Random::Range(0.3f, 0.3f), 0.3f);
}

TEST(Random, EachRuntimeHasItsOwnGeneratorSeededTheSameUnderASimulatedClock) {
    Engine::Runtime a, b;
    std::vector<int> fromA, fromB;
    {
        Engine::RuntimeScope scope(a);
        fromA = Draws(5);
    }
    {
        Engine::RuntimeScope scope(b);
        fromB = Draws(5);
    }
    EXPECT_EQ(fromA, fromB) << "the same fixed seed: tests repeat";
    {
        Engine::RuntimeScope scope(a);
        EXPECT_NE(Draws(5), fromA) << "a's sequence went on; b's draws did not disturb it";
        // Puts the generator back at the start of its sequence, so the next five draws equal the
        // first five.
        Engine::Random::InitState(Engine::RuntimeRandom::kSimulatedSeed);
        EXPECT_EQ(Draws(5), fromA);
    }
}
