#pragma once
// Where an avatar's eyes look, decided each frame on every client for every
// avatar (nothing is sent): the object of interest nearest the centre of the
// avatar's view, for short moments a louder speaker in view (a noise look),
// now and then away at a random direction or object in view, or straight
// ahead. HandleLooking turns the eyes; this only asks it.
//
// A target's voice and its loudness come through LiveAvatarVoice. Whether a
// scene animation is still waiting to start comes through a source the
// experience layer installs; without it no animation waits.

#include <functional>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
}

namespace Zorvik {

class HandleLooking;
class ObjectOfInterest;
class ZorvikAvatar;

class AvatarEyeMovement : public BaseComponent {
public:
    static constexpr float NOISE_LOOK_INTERVAL = 1.0f;
    static constexpr float NOISE_LOOK_HOLD_TIME = 2.0f;
    static constexpr float MAX_VIEW_DOT = 0.94f;
    static constexpr int LOOK_AWAY_CHANCE = 25;
    // Straight ahead, for this template's eye bones.
    static inline const Engine::Vector3 kLookForwardOffset{7, 2, 12};

    struct TargetParams {
        float towardsDot = 0;
        bool IsInView() const { return towardsDot > MAX_VIEW_DOT; }
    };

    // Whether the object or a parent has a scene animation whose start
    // delay is still running (delay >= 0).
    using AnimationWaitingSource = std::function<bool(Engine::GameObject&)>;
    static void SetAnimationWaitingSource(AnimationWaitingSource source);

    ~AvatarEyeMovement() override;

    // --- Template data ---
    Engine::Ref<Engine::Transform> HeadTransform;
    Engine::Ref<Zorvik::HandleLooking> HandleLooking;
    std::vector<Engine::Vector3> LookAwayDirections;
    Engine::Vector2 LookAwayRange{0, 0};
    Engine::Vector2 LookBackRange{0, 0};

    // --- State ---
    bool TakingSelfie = false;
    bool CanLookAway = true;
    Engine::Ref<ObjectOfInterest> Target;
    std::vector<Engine::Ref<ObjectOfInterest>> PotentialTargets;
    Engine::Ref<ObjectOfInterest> randomTarget;
    Engine::Ref<ObjectOfInterest> noiseTarget;
    Engine::Ref<BaseComponent> targetComms;
    Engine::Vector3 randomDirection{};
    float timeTillLookAway = 0;
    float timeTillLookBack = 0;
    float findTargetTimer = 0;
    float timeSinceLastNoiseLook = 0;
    bool lookingAway = false, gotRandomDirection = false, lookingForward = false;
    Engine::Ref<ZorvikAvatar> owner;

    bool hasTarget() const { return static_cast<bool>(Target); }
    void LookForward();
    void HandleTarget(float dt);
    void FindTarget();
    void HandleEyeMovement(float dt);
    void LookAway(float dt);
    void LookAtTarget();
    ObjectOfInterest* LookAtNoise();
    ObjectOfInterest* GetRandomTarget();
    float IsTargetWithinView(ObjectOfInterest& t);
    void SetCurrentTarget(ObjectOfInterest* t);
    Engine::Vector3 GetTargetPosition(ObjectOfInterest& t);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool InPotentialTargets(const ObjectOfInterest* o) const;
    void RemovePotential(const ObjectOfInterest* o);
};

}  // namespace Zorvik
