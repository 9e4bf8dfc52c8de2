#pragma once
// The eye driver under the avatar's left eye: after animation it turns both
// eyes smoothly toward the point or direction asked for since the last frame
// (nothing asked: the animated pose stays), and blinks both eyelids in short
// bursts. Requests come from AvatarEyeMovement; each is used once.

#include <cstdint>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class HandleLooking : public BaseComponent {
public:
    static constexpr float ROT_FIX = 90;
    static constexpr float LERP_SPEED = 50;
    static constexpr float LERP_POS_DECAY_RESIDUAL = 0.0002f;

    ~HandleLooking() override;

    // --- Template data ---
    Engine::Ref<Engine::Transform> OtherEye;
    Engine::Ref<Engine::Transform> BaseTransform;
    Engine::Ref<Engine::Transform> Eyelid, OtherEyelid;

    // --- State ---
    bool m_lookAtTarg = false;
    bool m_lookAtDirection = false;
    Engine::Vector3 m_target{};
    Engine::Vector3 m_lookOffset{};
    Engine::Quaternion m_currentLook{0, 0, 0, 0};
    Engine::Vector3 m_oldLookAtVector{};
    bool m_directionSet = false;
    Engine::Quaternion prevRot{0, 0, 0, 0};
    // The eyelids' Euler angles, worked out each frame.
    Engine::Vector3 EyeOffset{};
    float blinkTime = 0;
    float blinkDelay = 1;
    Engine::Vector3 LookingOffset{};
    float maxx = 20, maxy = 10;
    Engine::Vector3 lookmod{};
    float blinkDuration = 0.1f;
    float shortBlinkIntervalMin = 0.1f, shortBlinkIntervalMax = 0.4f;
    float longBlinkIntervalMin = 3, longBlinkIntervalMax = 6;
    std::int32_t maxShortBlinkRepeats = 2;
    std::int32_t numShortBlinksRemaining = 0;

    void LookAtTarget(const Engine::Vector3& pos);
    // Euler angles (degrees) added to BaseTransform's.
    void LookAtDirection(const Engine::Vector3& lookOffset);
    static float absf(float v) { return v > 0 ? v : -v; }

    // One after-animation step (the frame hook calls it while enabled).
    void LateStep(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Blink(float dt);

    int m_hook = -1;
};

}  // namespace Zorvik
