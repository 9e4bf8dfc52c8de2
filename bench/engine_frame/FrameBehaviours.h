#pragma once
// The frame benchmark's behaviours and its dense loop, in a library of their
// own where the layers are shared libraries, as the app's behaviours are in
// theirs. Where they sat in the benchmark's program, the frame walk (in the
// engine's library) called each Update across the whole address space, while
// the dense loop called it from beside it; on this machine such a far call
// costs about twice a near one (1.4 against 2.8 ns), so "of_dense" measured
// the distance, not the walk.

#include <vector>

#include "platform/engine/Behaviour.h"

namespace ZorvikBench {

class EmptyUpdate : public Engine::Behaviour {
public:
    void Update() override;
};

class Idle : public Engine::Behaviour {};

// The floor of a frame's behaviour work: the same behaviours' Update called
// through their base in one loop over a vector, nothing else. One pass; the
// seconds it took.
double DenseLoop_s(const std::vector<Engine::Behaviour*>& behaviours);

}  // namespace ZorvikBench
