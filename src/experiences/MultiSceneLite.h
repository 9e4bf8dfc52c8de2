#pragma once
// The sub-scene loader of a scene: loads the sub-scenes of the current
// experience and tells when that sequence is over.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class MultiSceneLite : public BaseComponent {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        Engine::Ref<MultiSceneLite> instance;
    };

    // The loader that woke last, or none.
    static MultiSceneLite* instance();

    // False until the load sequence for the current experience has finished.
    bool LoadHasFinished = false;

    void Awake() override;
    void Start() override;
};

}  // namespace Zorvik
