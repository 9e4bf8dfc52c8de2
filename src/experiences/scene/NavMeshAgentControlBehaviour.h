#pragma once
// A timeline clip that sends the agent bound to its track to `destination`:
// once per run of its timeline, in the first frame of the clip that has
// both an agent and a destination.

#include "platform/animation/PlayableBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

class NavMeshAgentControlBehaviour : public Engine::PlayableBehaviour {
public:
    Engine::Ref<Engine::Transform> destination;
    bool destinationSet = false;

    void OnGraphStart() override { destinationSet = false; }
    void ProcessFrame(Engine::GameObject* playerData) override;
};

}  // namespace Zorvik
