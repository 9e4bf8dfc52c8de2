#pragma once
// The network behaviour of an avatar. The local user's one is reachable as
// localInstance once the local avatar has spawned.

#include "foundation/BaseComponent.h"
#include "foundation/EventArgs.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
class Transform;
}  // namespace Engine

namespace Zorvik {

class NetBehaviourAvatar : public BaseComponent {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        Engine::Ref<NetBehaviourAvatar> localInstance;
    };

    // Sent on the bus when the local avatar has spawned.
    struct LocalAvatarSpawned : EventArgs {
        Engine::Ref<Engine::Transform> spawnPoint;
    };
    // Sent on the bus once the local avatar stands at its seat's spawn point
    // and the camera and head have been re-aligned.
    struct LocalAvatarMoved : EventArgs {};

    // The local user's avatar behaviour; none before it spawns and after it
    // is destroyed.
    static NetBehaviourAvatar* localInstance();
    static void SetLocalInstance(NetBehaviourAvatar* avatar);

    // Places the camera at this client's spawn point when there is no avatar
    // to carry it. Does nothing while a recording plays.
    static void ForceSyncCameraForMissingAvatar();

    // While it exists it tells an arriving profile document whether it is the local avatar.
    void Awake() override;
    void OnDestroy() override;

private:
    bool m_listening = false;
};

}  // namespace Zorvik
