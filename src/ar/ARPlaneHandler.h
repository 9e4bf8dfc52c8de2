#pragma once
// The component on each plane visual: fades the whole visual in and out by
// scaling it (a full fade takes 0.5 s), pulses the corner markers (by their
// frame's scale in Position mode, by their own scale in Scale mode), keeps
// the marker frame and the logo on the surface and turns the logo to the
// camera about the vertical axis. A removed plane fades out as Dying and then
// destroys its object.
//
// Template data: "ARPlane" (the surface, a collider on "Environment"),
// "Scaler", "Corners" (at least one), "ARLogo", "Center", "AnimationSpeed",
// "AnimationScale", "CurrentScaleMode".

#include <memory>
#include <vector>

#include "ar/ARPlaneManager.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ARPlaneHandler : public BaseComponent {
public:
    enum class State : int { FadingIn = 0, FadedIn = 1, FadingOut = 2, FadedOut = 3, Dying = 4, Dead = 5 };
    enum class ScaleMode : int { Scale = 0, Position = 1 };

    // Fade progress per second.
    static constexpr float s_fadeSpeed = 2.0f;

    // Template data.
    Engine::Ref<Engine::Transform> ARPlane;
    Engine::Ref<Engine::Transform> Scaler;
    std::vector<Engine::Ref<Engine::Transform>> Corners;
    Engine::Ref<Engine::Transform> ARLogo;
    Engine::Ref<Engine::Transform> Center;
    float AnimationSpeed = 1;
    float AnimationScale = 1.2f;
    ScaleMode CurrentScaleMode = ScaleMode::Position;

    const std::shared_ptr<ARPlaneManager::ARPlaneInfo>& PlaneInfo() const { return m_planeInfo; }
    void SetPlaneInfo(std::shared_ptr<ARPlaneManager::ARPlaneInfo> info) { m_planeInfo = std::move(info); }

    State state() const { return m_state; }
    // The manager's show, hide and removal set the state directly.
    void SetState(State state) { m_state = state; }

    void FadeIn(bool now);
    void FadeOut(bool now);
    void Kill(bool now);
    void ResetFromTo(const Engine::Vector3& from, const Engine::Vector3& to);
    static Engine::Vector3 MultVector3(const Engine::Vector3& a, const Engine::Vector3& b);

    // The per-frame steps; UpdateFadeState is false when the object died.
    bool UpdateFadeState();
    void UpdateScaleRanges();
    void AnimateCorners();
    void PostAnimationScaleAdjustment();
    void SyncBitsToPlane();

    // The marker pulse's ends and current value (for inspection).
    Engine::Vector3 startScale() const { return m_startScale; }
    Engine::Vector3 animationScale() const { return m_animationScale; }

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<ARPlaneManager::ARPlaneInfo> m_planeInfo;
    State m_state = State::FadedOut;
    Engine::Vector3 m_startScale;
    Engine::Vector3 m_endScale;
    Engine::Vector3 m_fromScale;
    Engine::Vector3 m_toScale;
    float scaleDelta = 0;
    Engine::Vector3 m_startScaleScaler;
    Engine::Vector3 m_endScaleScaler;
    Engine::Vector3 m_initialCornerScale{1, 1, 1};
    Engine::Vector3 m_animationScale{1, 1, 1};
    bool m_shrinking = false;
};

}  // namespace Zorvik
