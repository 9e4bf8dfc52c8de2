#pragma once
// The network behaviour on the root of every spawned avatar, beside
// ZorvikAvatar. Its network start works out the seat, makes the local
// member's avatar the local instance, ties the user's camera to that
// avatar's eyes, tells the bus and starts the rez-in that waits for the
// avatar's definition and resources. Each frame after animation it keeps the
// camera aligned with the local avatar's head; after every experience load
// it snaps avatars back to their seats; it carries out seat moves decided by
// the host with a screen fade (own avatar) or the rez effect (others, AR).
// A local move holds input off and the menu ball hidden; a network stop in
// the middle of one (leave, kick) gives both back and clears its fade.
//
// Remote avatars carry a floating name badge ("NameTag/FloatingNameTag",
// with "NameTag/FloatingHostBadge" beside it for the host): shown 4 s after
// set-up, faded out 30 s later, shown again by every refresh
// (ShowAllNameBadges). The own avatar and, for spectators, all avatars
// carry none.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EventArgs.h"
#include "foundation/Handler.h"
#include "net/objects/NetBehaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Runtime;
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace Engine

namespace Zorvik {

class ClientGUID;
class Fader;
class NetBehaviourAvatarCustomisation;
class NetSession;
class ZorvikAvatar;

class NetBehaviourAvatar : public NetBehaviour {
public:
    enum class CameraMode : int { FirstPerson = 0, AvatarEdit = 1 };
    enum class MoveEffect : int { ScreenFade = 0, FXRez = 1 };

    struct State {
        explicit State(Engine::Runtime&) {}
        Engine::Ref<NetBehaviourAvatar> localInstance;
        bool manualPlacement = false;
    };

    struct LocalAvatarSpawned : EventArgs {
        Engine::Ref<Engine::Transform> spawnPoint;
    };
    struct AvatarSpawned : EventArgs {
        Engine::Ref<ZorvikAvatar> avatar;
    };
    struct AvatarLeft : EventArgs {
        Engine::Ref<ZorvikAvatar> avatar;
    };
    // The local avatar was snapped to its seat.
    struct LocalAvatarMoved : EventArgs {};
    // A move of a remote avatar finished.
    struct RemoteAvatarMoved : EventArgs {
        Engine::Ref<ZorvikAvatar> m_avatar;
    };

    static constexpr double kSpawnPointReport_s = 5.0;
    static constexpr float ShowNameBadgeDelayTime = 4.0f;
    static constexpr double kBadgeShown_s = 30.0;
    static constexpr float kBadgeFadeIn_per_s = 3.0f;
    static constexpr float kBadgeFadeOut_per_s = 0.25f;
    static constexpr const char* kNameBadgePath = "NameTag/FloatingNameTag";
    static constexpr const char* kHostBadgePath = "NameTag/FloatingHostBadge";
    static constexpr const char* kLightProbeAnchorName = "LightProbeAnchor";
    // Below these the avatar root counts as not moved.
    static constexpr float kResyncDistance_m = 0.001f;
    static constexpr float kResyncAngle_deg = 0.001f;

    // The local user's avatar behaviour; none before it spawns and once destroyed.
    static NetBehaviourAvatar* localInstance();
    static NetBehaviourAvatar* GetLocalPlayerAvatar() { return localInstance(); }
    static void SetLocalInstance(NetBehaviourAvatar* avatar);
    // While set, seat snaps leave avatars where they are.
    static bool manualPlacement();
    static void SetManualPlacement(bool on);

    // Camera to this client's seat without an avatar; nothing while a recording plays.
    static void ForceSyncCameraForMissingAvatar();
    // Sets up and shows the badge of every avatar that can have one.
    static void ShowAllNameBadges();
    static Engine::Vector3 OffAxisReflect(const Engine::Vector3& v, const Engine::Vector3& axis);
    static std::string binary(std::uint32_t value);
    // Width of the text in font units.
    static float GetWidth(const Engine::TextMesh* mesh);

    // --- template data ---
    Engine::Ref<Engine::Transform> m_avatarHeadSyncTransform;
    Engine::Ref<Engine::Transform> m_avatarSekeletonCameraTransform;
    std::string nameBadgeTextShader;
    float hostBadgeMul = 0.0028f;
    float hostBadgeOffet = -0.05f;

    // --- state ---
    Engine::Ref<ZorvikAvatar> zorvikAvatar;
    Engine::Ref<Engine::Transform> m_headTransform;
    Engine::Ref<Engine::Transform> m_bodyTransform;
    Engine::Ref<NetBehaviourAvatarCustomisation> m_netBehaviourAvatarCustomisation;
    std::int32_t m_mySeatingIndex = 0;
    bool reseating = false;
    float m_avatarVerticalCameraOffset = 0;
    int numFramesResync = 0;
    Engine::Vector3 m_lastResyncPos;
    Engine::Quaternion m_lastResyncRot = Engine::Quaternion::identity;
    Engine::Ref<Engine::Transform> m_lightProbeAnchor;
    bool b_forceNewPosition = false;
    Engine::Vector3 v_forceNewPosition;

    // --- badge ---
    Engine::Ref<Engine::TextMesh> m_nameBadge;
    Engine::Ref<Engine::SpriteRenderer> m_hostBadge;
    float m_nameBadgeAlpha = 0;
    float m_nameBadgeTargetAlpha = 0;

    CameraMode cameraMode() const { return m_camMode; }
    void SetCameraMode(CameraMode mode) { m_camMode = mode; }

    void UpdateSeatingIndex();
    Engine::Vector3 GetCurrentEyePos() const;
    Engine::Quaternion GetLookRotation(bool flipViewDirection) const;
    void TriggerCameraToHeadSync();
    void SetVerticalCameraOffset(float offset);
    void SetHeadTransforms();
    void SnapToCorrectSeat();
    void UpdateLightprobeAnchor();
    void UpdateSpawnPoint();
    void OnPostLoadExperience();
    void OnResetWorldEvent() {}
    void FixBounds(bool enable);

    // Moves; a negative seat is refused with a log line.
    void MoveWithRezOutRezIn(const Engine::Vector3& position, const Engine::Quaternion& rotation, std::int32_t seat);
    Engine::Coroutine MoveTaskSelf(Engine::Vector3 position, Engine::Quaternion rotation, std::int32_t seat,
                                   MoveEffect effect);
    Engine::Coroutine MoveTaskRemote(Engine::Vector3 position, Engine::Quaternion rotation, std::int32_t seat);
    Engine::Coroutine MoveWithScreenFade(Engine::Vector3 position, Engine::Quaternion rotation, std::int32_t seat);
    Engine::Coroutine MoveWithFXRez(Engine::Vector3 position, Engine::Quaternion rotation, std::int32_t seat);
    Engine::Coroutine TriggerRezInIfAvatarOKTask();
    void TriggerRezInIfAvatarOK();
    // Local moves running now (their holds are given back at network stop).
    int RunningLocalMoves() const { return static_cast<int>(m_moveHolds.size()); }

    // --- badge ---
    void SetupNameBadge();
    bool CanSetupNameBadge() const;
    void ShowNameBadge();
    void FadeOutNameBadge();
    void UpdateNameBadgeFade();
    void SetNameBadgeColor(const Engine::Color& colour);
    void ShowAllNameBadgesNonStatic() { ShowAllNameBadges(); }
    void OnInfoChanged(ClientGUID* clientID);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    NetBehaviourAvatar();
    ~NetBehaviourAvatar() override;

protected:
    void OnNetworkInit(NetIdentity* identity) override;
    void OnNetworkShutdown(NetIdentity* identity) override;

private:
    // What one local move holds until it ends (or the network stops).
    struct MoveHold {
        bool input = false;
        bool menuBall = false;
        std::shared_ptr<Fader> fader;
    };
    void ReleaseHold(const std::shared_ptr<MoveHold>& hold);
    void ReleaseAllHolds();
    NetSession* IdentSession() const;
    void StopListening();

    CameraMode m_camMode = CameraMode::FirstPerson;
    bool m_listening = false;
    bool m_postLoad = false;
    std::weak_ptr<NetSession> m_infoSession;
    // Outlives this behaviour in the handlers it gives out.
    std::shared_ptr<NetBehaviourAvatar*> m_self;
    std::vector<std::shared_ptr<MoveHold>> m_moveHolds;
    // The fader of the running screen-fade move, handed to its hold.
    std::shared_ptr<MoveHold> m_currentHold;
};

}  // namespace Zorvik
