/*
 * Hands a destination to the navigation agent found on the track's bound object. ProcessFrame
 * repeats its checks each frame until destinationSet latches, and OnGraphStart releases the latch.
 */
#include "experiences/scene/NavMeshAgentControlBehaviour.h"

#include "platform/animation/NavMeshAgent.h"
#include "platform/animation/PlayableBehaviourRegistry.h"
#include "platform/engine/GameObject.h"

using Zorvik::NavMeshAgentControlBehaviour;
ZORVIK_REGISTER_PLAYABLE_BEHAVIOUR(NavMeshAgentControlBehaviour, "Zorvik.NavMeshAgentControlBehaviour",
                                   Engine::Field("destination", &NavMeshAgentControlBehaviour::destination),
                                   Engine::Field("destinationSet", &NavMeshAgentControlBehaviour::destinationSet));

namespace Zorvik {

void NavMeshAgentControlBehaviour::ProcessFrame(Engine::GameObject* playerData) {
    if (destinationSet || !destination) return;
    auto* agent = playerData ? playerData->GetComponent<Engine::NavMeshAgent>() : nullptr;
    if (!agent) return;
    // The latch takes the agent's own answer, so a refused destination is tried again on the next
    // frame.
    destinationSet = agent->SetDestination(destination->position());
}

}  // namespace Zorvik
