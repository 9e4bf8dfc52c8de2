#pragma once
// The out-of-bounds view's handler, on the view the tracking support puts
// under the left-eye camera.
//
// Each frame (unless disabled) it fades its screen-fade layer towards
// fadeColour as the left eye moves away from the head's origin (from
// m_minBound to m_maxBound), and beyond m_finalBound, or after tracking has
// been lost for TRACKING_LOST_DELAY, it switches every camera to a black view
// of only the overlay UI and the local avatar, holds UI input off and shows
// one message canvas: out of bounds with an arrow, the original-position
// marker when the user looks back, or tracking lost.
//
// The black view is applied once per entry (the first snapshot's isOOB
// guards it) and undone once on return, from the snapshots taken at start.
// Input: it holds at most one block of the shared count and gives back only
// that block.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "xr/head/CameraParameters.h"
#include "xr/tracking/TrackingSources.h"

namespace Engine {
class Camera;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace Engine

namespace Zorvik {

class Fader;

class OutOfBoundsHandler : public BaseComponent {
public:
    enum class TrackingState : int { OutOfBounds = 0, TrackingLost = 1, Tracked = 2 };

    static constexpr float VISIBLE_ANGLE = 0.85f;
    static constexpr float TRACKING_LOST_DELAY = 0.5f;
    static constexpr float SHRINK_FACTOR = 0.5f;
    // The experience where the user may move twice as far.
    static constexpr const char* kWideExperience = "VuzIvorada360";
    // The layers the black view still shows.
    static constexpr const char* kOverlayLayer = "Overlay";
    static constexpr const char* kLocalAvatarLayer = "Local Avatar";

    // --- Template values ---
    Engine::Ref<Engine::GameObject> OutOfBoundsCanvas;
    Engine::Ref<Engine::GameObject> TrackingLostCanvas;
    Engine::Ref<Engine::GameObject> OriginalPositionCanvas;
    Engine::Ref<Engine::GameObject> DirectionArrow;
    Engine::Color fadeColour{0, 0, 0, 1};
    Engine::Ref<Engine::Text> OutOfBoundsText;
    Engine::Ref<Engine::Text> OriginalPositionText;
    Engine::Ref<Engine::Text> TrackingLostText;
    Engine::Ref<Engine::Image> OutOfBoundsImage;
    Engine::Ref<Engine::Image> OrigPosImage;

    // --- State ---
    std::shared_ptr<Fader> fade;
    // The current state; the handler's own checks set it.
    TrackingState State = TrackingState::OutOfBounds;
    TrackingState m_prevState = TrackingState::OutOfBounds;
    float m_trackingLostDuration = 0;
    float m_alpha = 1;
    float m_minBound = 0.4f;
    float m_maxBound = 0.5f;
    float m_finalBound = 0.51f;
    Engine::Ref<Engine::Transform> m_head;
    // Snapshots of the left-eye, right-eye and mono cameras, in that order.
    std::vector<std::pair<Engine::Ref<Engine::Camera>, CameraParameters>> cameras;
    bool m_disabled = true;
    bool m_hidden = false;
    // Used when no tracking support exists.
    std::string m_RecenterButton;
    std::string m_TrackingLostMessage;
    std::shared_ptr<Engine::Sprite> m_RecenterIcon;

    void Disable();
    void OverrideHide(bool hide);
    void SetControllerRecenterButton(const std::string& button) { m_RecenterButton = button; }
    void SetControllerRecenterIcon(std::shared_ptr<Engine::Sprite> icon) { m_RecenterIcon = std::move(icon); }
    void SetControllerTrackingLostMessage(const std::string& message) { m_TrackingLostMessage = message; }
    void SetCamerasOutOfBounds();
    void SetCamerasInBounds();

    void CheckState();
    void HandleState();
    // The bounds of the experience loaded.
    void ApplyBoundsFor(const std::string& experienceID);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&);
    void SetText(const std::string& button);
    void SetRecenterIcon(const std::shared_ptr<Engine::Sprite>& icon);
    void InputEnabled(bool enabled);
    void EnabledCanvas(Engine::GameObject* canvas);
    Engine::Camera* LeftEye() const;

    InputHold m_input;
    bool m_subscribed = false;
};

}  // namespace Zorvik
