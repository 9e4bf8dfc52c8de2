#pragma once
// Puts a pane in front of the user's head: in stereo at controlZOffset ahead
// along the head's level forward, raised by controlYOffset, moved along the
// head's right by controlXOffset, plus the current experience's menu offsets,
// at stereoScale; in the phone view (or before there is a head) at local
// (0, magicWindowYOffset, 0), unrotated, unscaled. It places the pane when
// it starts, when enabled, and on every view change, local-avatar spawn or
// move and experience load. A pane animator on its own object opens towards
// GetPosition.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class UIPaneAnimator;
struct ViewModeChanged;
struct PostLoadExperience;

class PositionInFrontOfAvatar : public BaseComponent {
public:
    float controlZOffset = 1.7f;
    float controlYOffset = 0;
    float controlXOffset = 0;
    float magicWindowYOffset = 0;
    // Stored; the phone view does not move the pane sideways.
    float magicWindowXOffset = 0;
    float stereoScale = 0.005f;
    bool setRotation = false;
    bool PreserveTilt = false;
    Engine::Ref<UIPaneAnimator> m_paneAnim;
    bool started = false;

    // Places the pane now.
    void DoUpdate();
    // The stereo position.
    Engine::Vector3 GetPosition() const;
    Engine::Quaternion GetRotation() const;
    void SetXOffset(float stereoX, float phoneX);
    void SetYOffset(float stereoY, float phoneY);
    void SetZOffset(float z);
    // The stereo scale; applied at once (1 in the phone view), the pane is not placed again.
    void SetScale(float scale);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Coroutine PlaceWhenReady();
    template <class E>
    void Place(const void*, E&) {
        DoUpdate();
    }
    bool m_subscribed = false;
};

}  // namespace Zorvik
