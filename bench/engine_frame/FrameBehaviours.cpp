#include "engine_frame/FrameBehaviours.h"

#include <chrono>

namespace ZorvikBench {

// A compiler barrier (benchmark::ClobberMemory), so the call is not dropped.
void EmptyUpdate::Update() { asm volatile("" : : : "memory"); }

double DenseLoop_s(const std::vector<Engine::Behaviour*>& behaviours) {
    const auto t0 = std::chrono::steady_clock::now();
    for (Engine::Behaviour* b : behaviours) b->Update();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace ZorvikBench
