#pragma once
// The runtime's generator behind Random (a Runtime service): a fixed seed
// under a simulated clock, so that tests draw the same numbers on every run;
// a seed from the system otherwise. Runtime installs it as Random's source.

#include "platform/math/Random.h"

namespace Engine {

class Runtime;

class RuntimeRandom {
public:
    static constexpr int kSimulatedSeed = 20260101;

    explicit RuntimeRandom(Runtime& runtime);
    RandomState state;

    // Random's source: the current runtime's generator, or null.
    static RandomState* CurrentState();
};

}  // namespace Engine
