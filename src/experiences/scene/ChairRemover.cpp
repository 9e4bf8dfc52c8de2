/*
 * Polls the session's seat flags each frame and makes one chair's renderer match its seat. Start
 * fixes the seat number before the first poll. The renderer's own enabled flag serves as the
 * record of the last state, so UpdateSeatCollider runs only in a frame where the chair flips.
 */
#include "experiences/scene/ChairRemover.h"

#include <string>
#include <vector>

#include "experiences/Experience.h"
#include "experiences/SceneDefinition.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ChairRemover, "Zorvik.ChairRemover",
                          Engine::Field("chairNumber", &Zorvik::ChairRemover::chairNumber));

namespace Zorvik {

void ChairRemover::Start() {
    rend = Engine::Ref<Engine::MeshRenderer>(GetComponent<Engine::MeshRenderer>());
    const std::string& name = gameObject()->name();
    // The length test guarantees a character at index 4. "Seat3" gives '3' - '1' = 2, and "Seat0"
    // gives -1, which Update turns away.
    if (name.size() > 4 && name.rfind("Seat", 0) == 0) chairNumber = name[4] - '1';
}

void ChairRemover::Update() {
    NetSession* session = NetObjects::ActiveSession();
    if (!session || !rend) return;
    const std::vector<bool> free = session->GetSeatAvailableFlags();
    if (chairNumber < 0 || static_cast<std::size_t>(chairNumber) >= free.size()) return;
    const bool taken = !free[static_cast<std::size_t>(chairNumber)];
    // The chair already matches the flag, so the collider is left alone too.
    if (rend->enabled == taken) return;
    rend->enabled = taken;
    UpdateSeatCollider(taken);
}

void ChairRemover::UpdateSeatCollider(bool shown) {
    Experience* experience = Experience::Current();
    if (!experience || !experience->sceneDefinition) return;
    // The seat flags are a fixed four when the scene has fewer spawn points:
    // only a seat the scene defines has a collider to set.
    const auto& points = experience->sceneDefinition->spawnPoints;
    if (static_cast<std::size_t>(chairNumber) >= points.size()) return;
    const auto& centre = points[static_cast<std::size_t>(chairNumber)].centerOfSpawnPoint;
    if (!centre) return;
    auto* collider = centre->gameObject()->GetComponent<Engine::BoxCollider>();
    if (!collider) return;
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    // With no local avatar the index is -1. Update has already refused negative chair numbers, so
    // -1 matches no chair and the collider simply follows the shown state.
    const int mySeat = local ? local->m_mySeatingIndex : -1;
    collider->enabled = mySeat == chairNumber ? false : shown;
}

}  // namespace Zorvik
