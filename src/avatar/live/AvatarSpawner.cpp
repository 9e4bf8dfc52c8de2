/*
 * Builds the local user's avatar object and stands it on a seat of the loaded scene. A spawn tries
 * the seat at once and keeps the outcome in m_placed. If that failed, the load handler registered
 * by the constructor tries again whenever an experience has loaded, until one try succeeds; later
 * loads then leave the avatar where it is. The next spawn sets the flag anew.
 */
#include "avatar/live/AvatarSpawner.h"

#include <cstdlib>

#include "foundation/EventHandlers.h"
#include "foundation/HandlerKey.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/transport/MyClientID.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/NetClient.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

AvatarSpawner::AvatarSpawner(Engine::Runtime&) {
    // Looks the spawner up at each call: the handler may outlive nothing it captured.
    EventHandlers::Add(Handler<void(const void*, ExperienceCatalogue::Loaded&)>(
        HandlerKey(this, 1), [](const void* sender, ExperienceCatalogue::Loaded& e) {
            AvatarSpawner::instance().OnPostLoadExperience(sender, e);
        }));
}

AvatarSpawner& AvatarSpawner::instance() { return Engine::Runtime::Get().Service<AvatarSpawner>(); }

NetBehaviourAvatar* AvatarSpawner::SpawnPlayerAvatar() {
    // The local instance is cleared before the old object is destroyed, so it doesn't refer to an
    // avatar on its way out while the new one is built.
    if (NetBehaviourAvatar* old = NetBehaviourAvatar::localInstance()) {
        NetBehaviourAvatar::SetLocalInstance(nullptr);
        Engine::Object::Destroy(old->gameObject());
    }
    Engine::GameObject* go = Engine::GameObject::Create(kAvatarObjectName);
    // Spawned at the switchover, before the new place loads: it must outlive that load.
    Engine::Object::DontDestroyOnLoad(go);
    auto* avatar = go->AddComponent<NetBehaviourAvatar>();
    // Its clothing (the avatar assembly's, by its registered name), which the
    // profile tells when the customisation is known.
    Engine::FieldReadContext context;
    Engine::ComponentRegistry::AddFromData(*go, nlohmann::json{{"type", kClothesType}}, context);
    NetBehaviourAvatar::SetLocalInstance(avatar);
    // False is a normal result here: at a switchover there may be no scene seats yet, and
    // OnPostLoadExperience finishes the job.
    m_placed = PlaceAtSeat(avatar);
    return avatar;
}

bool AvatarSpawner::PlaceAtSeat(NetBehaviourAvatar* avatar) {
    if (!avatar) return false;
    const auto scene = NetSession::SceneSeats();
    if (!scene || scene->centres.empty()) return false;
    std::int32_t seat = scene->defaultSpawnPoint;
    if (NetSession* session = NetObjects::ActiveSession())
        if (const NetSession::MemberInfo* me = session->GetMember(MyClientID())) seat = me->m_seatingIndex;
    const auto count = static_cast<std::int64_t>(scene->centres.size());
    // Wraps any seat number into the list, negative ones too: with 4 centres, seat 5 gives 1 and
    // seat -1 gives (-1 + 4) % 4 = 3. The empty list was turned away above, so count is not zero.
    const auto index = static_cast<std::size_t>(((static_cast<std::int64_t>(seat) % count) + count) % count);
    Engine::Transform* centre = scene->centres[index];
    // An empty entry counts as not placed, which keeps the retry on the next load open.
    if (!centre) return false;
    avatar->transform()->SetPositionAndRotation(centre->position(), centre->rotation());
    return true;
}

void AvatarSpawner::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) {
    if (m_placed) return;
    if (NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance()) m_placed = PlaceAtSeat(avatar);
}

}  // namespace Zorvik
