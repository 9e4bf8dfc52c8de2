#pragma once
// Spawns the local user's avatar. For now the avatar is an object carrying
// the network behaviour (NetBehaviourAvatar), made the local instance, and
// placed at the centre of this client's seat in the loaded scene's
// SceneDefinition (NetSession::SceneSeats). A spawn made at the experience
// switchover, before the new scene exists, is placed once that experience
// has loaded. One spawner per runtime (static instance).

#include <cstdint>

#include "foundation/Handler.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NetBehaviourAvatar;

class AvatarSpawner {
public:
    explicit AvatarSpawner(Engine::Runtime&);

    // The spawner of the current runtime.
    static AvatarSpawner& instance();

    // Replaces a previous local avatar. Returns the new behaviour.
    NetBehaviourAvatar* SpawnPlayerAvatar();

    // Puts the avatar at the centre of this client's seat (its member seat
    // in the active session, else the scene's default seat, modulo the
    // number of seats); false when the loaded scene gives no such place.
    static bool PlaceAtSeat(NetBehaviourAvatar* avatar);

    // Name of the spawned object.
    static constexpr const char* kAvatarObjectName = "LocalAvatar";
    // The registered type of the avatar's clothing component.
    static constexpr const char* kClothesType = "Zorvik.ChangeClothes";

private:
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);
    bool m_placed = false;
};

}  // namespace Zorvik
