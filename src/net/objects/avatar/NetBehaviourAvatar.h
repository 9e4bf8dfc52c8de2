#pragma once
// The network behaviour of an avatar, on the avatar root beside ZorvikAvatar.
// Its network start takes the seat from the owner's member record and, for
// the local user's avatar, makes it the local instance and tells the bus.
// The local one is reachable as localInstance from then on (a destroyed
// avatar reads as none).

#include <cstdint>

#include "foundation/EventArgs.h"
#include "net/objects/NetBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Runtime;
class Transform;
}  // namespace Engine

namespace Zorvik {

class ZorvikAvatar;

class NetBehaviourAvatar : public NetBehaviour {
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

    // How often the owner reports its place to the host.
    static constexpr double kSpawnPointReport_s = 5.0;

    // The local user's avatar behaviour; none before it spawns and after it
    // is destroyed.
    static NetBehaviourAvatar* localInstance();
    static void SetLocalInstance(NetBehaviourAvatar* avatar);

    // Places the camera at this client's spawn point when there is no avatar
    // to carry it. Does nothing while a recording plays.
    static void ForceSyncCameraForMissingAvatar();

    std::int32_t m_mySeatingIndex = 0;
    // How far the camera sits above or below the avatar's eyes (metres).
    float m_vertical_camera_offset = 0;
    Engine::Ref<ZorvikAvatar> zorvikAvatar;

    // Stores the vertical camera offset. Re-aligning the camera with the
    // head belongs to the camera-to-head sync, which is not here yet.
    void SetVerticalCameraOffset(float offset) { m_vertical_camera_offset = offset; }

    // The seat of the owner's member record.
    void UpdateSeatingIndex();
    // Puts the avatar on its seat's spawn point.
    void SnapToCorrectSeat();
    // Moves the avatar to another place and seat. Without a rez effect the
    // pose changes at once.
    void MoveWithRezOutRezIn(const Engine::Vector3& position, const Engine::Quaternion& rotation, std::int32_t seat);
    // The owner tells the host where its avatar stands.
    void UpdateSpawnPoint();
    // A place has loaded: onto the seat now and a few times more.
    void OnPostLoadExperience();

    // While it exists it tells an arriving profile document whether it is the local avatar.
    void Awake() override;
    void OnDestroy() override;

protected:
    void OnNetworkInit(NetIdentity* identity) override;
    void OnNetworkShutdown(NetIdentity* identity) override;

private:
    bool m_listening = false;
    bool m_postLoad = false;
};

}  // namespace Zorvik
