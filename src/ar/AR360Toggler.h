#pragma once
// The 360 gallery in AR. The experience stands as a small model on a real
// surface, so this component takes the gallery's picture over: the
// gallery's own spheres are scaled away and what it shows (a 360 photo, a
// panorama or a 360 video) goes on a small breathing sphere inside the AR
// scene. A tap on the sphere (through the interaction controller) expands
// it around the camera; the "Exit Full View" bubble shrinks it back. New
// content scales the sphere out and in while small, and fades it out and in
// while expanded. A tip invites the first tap until the profile has
// completed "expand_tutorial", which the first expansion stores.
//
// States (one second per transition):
//   Default -> ScalingIn -> Shrunk -(tap)-> Expanding -> Expanded
//   Expanded -(exit)-> Shrinking -> Shrunk;  Shrunk -(new content)-> ScalingOut -> Default
//   Expanded -(new picture)-> FadingOut -> FadedOut -> FadingIn -> Expanded
// A change of the gallery's view type in full view (or while scaling in,
// expanding or fading) sends the sphere to Shrinking with view type None.
//
// The exit bubble stays away while a pane, the mini menu, the adjustment
// menu or the AR start-up is open or an experience loads.
//
// Main thread only.

#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "ui/input/InteractionObject.h"

namespace Engine {
class Camera;
class Material;
class MeshRenderer;
class Renderer;
class Sprite;
class Transform;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class GalleryUI_360;
class NodeUI;
class SceneVideoPlayer;
class VRBox;
class ZorvikBuiltinEngineVideoPlayer;

class AR360Toggler : public BaseComponent, public InteractionObject {
public:
    enum class ViewType : int { None = 0, Picture_360 = 1, Picture_Panoramic = 2, Video_360 = 3 };
    enum class State : int {
        Default = 0,
        ScalingIn = 1,
        ScalingOut = 2,
        Shrinking = 3,
        Shrunk = 4,
        Expanding = 5,
        Expanded = 6,
        FadingOut = 7,
        FadedOut = 8,
        FadingIn = 9,
    };

    static constexpr const char* COMPLETED_KEY = "expand_tutorial";
    static constexpr const char* full_view_label = "Exit Full View";
    static constexpr const char* kExitBubbleName = "AR_360_EXIT";
    static constexpr const char* kTipBoxName = "TipsNTricks";
    static constexpr float c_target_expanded_fov = 60;
    static constexpr float c_state_change_time = 1;
    // How long the UI stays up after leaving full view.
    static constexpr double kUIOff_s = 1.5;
    static constexpr const char* c_fade_name = "_Fade";
    static constexpr const char* c_360_texture_name = "_MainTex";

    // --- scene data ---
    Engine::Ref<Engine::Transform> m_ar_gallery_transform;
    Engine::Ref<Engine::MeshRenderer> m_360_renderer;
    Engine::Ref<Engine::MeshRenderer> m_pano_renderer;
    Engine::Ref<ZorvikBuiltinEngineVideoPlayer> m_360_video_player;
    std::shared_ptr<Engine::Material> m_default_360_material;
    std::shared_ptr<Engine::Material> m_expanded_360_material;
    std::shared_ptr<Engine::Material> m_default_360_video_material;
    std::shared_ptr<Engine::Material> m_expanded_360_video_material;
    std::shared_ptr<Engine::Sprite> m_full_view_icon;
    Engine::Color m_full_view_bg = Engine::Color(1, 1, 1, 1);
    Engine::Ref<NodeUI> m_ui;
    Engine::Vector2 m_min_max_scale = Engine::Vector2(0.3f, 20.0f);
    float m_breating_scale_amount = 0.02f;
    float m_breating_scale_speed = 3.0f;

    // --- state ---
    ViewType CurrentViewType() const noexcept { return m_view_type; }
    void SetCurrentViewType(ViewType type) noexcept { m_view_type = type; }
    State CurrentState() const noexcept { return m_state; }
    void SetCurrentState(State state) noexcept { m_state = state; }

    Engine::Ref<Engine::Renderer> m_video_renderer;
    Engine::Ref<VRBox> m_tip_box;
    Engine::Ref<BubbleNode2> m_exit_360_bubble;
    float m_shrunk_fov = 0;
    float m_current_state_change_time = 0;
    float m_fade_value = 1;
    float m_current_breathing_timer = 0;
    Engine::Vector3 buttonAnchorValues = Engine::Vector3(0.22f, 0.85f, 0);
    Engine::Quaternion m_target_rotation = Engine::Quaternion::identity;
    Engine::Ref<GalleryUI_360> m_gallery_instance;
    Engine::Ref<Engine::MeshRenderer> m_gallery_360_viewer;
    Engine::Ref<Engine::MeshRenderer> m_gallery_360_pano_viewer;
    Engine::Ref<SceneVideoPlayer> m_gallery_360_video_viewer;
    bool m_was_video_playing_last_frame = false;

    // --- interaction object ---
    void OnEnter() override {}
    void OnExit() override {}
    void OnCancel() override {}
    void OnBack() override {}
    void OnTap() override;

    // Uniform a + (b - a) * t, t clamped to [0, 1].
    static Engine::Vector3 getNew360Scale(float a, float b, float t);

    static void RegisterFields(Engine::ComponentFields<AR360Toggler>& f);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Transitions.
    void set360ScalingIn();
    void set360ScalingOut();
    void set360Expanding();
    void set360Shrinking();
    void set360FadingOut();
    void set360FadingIn();

private:
    void updateGallery360Sync();
    void initGallery360SyncIfNeeded();
    ViewType updateActiveImageType() const;
    bool requiresRefresh() const;
    void updateCurrentViewType();
    void update360State();
    void update360UI();
    void updateBreathing();
    void updateSphereTransform();
    void update360ScalingIn();
    void update360ScalingOut();
    void update360Expanding();
    void update360Shrinking();
    void update360FadingOut();
    void update360FadingIn();
    void spawn360UI();
    void destroy360UI();
    Engine::Coroutine delayedUIDeactivate();
    void saveShrunkFOV();
    void updateFOV(bool expanding, float t);
    void disableMe(const std::string& reason);
    void showTip();
    void removeTip();

    // Steps the transition clock; true when it has reached its end.
    bool stepTime();
    float presentScale() const;
    void setScale(float scale);
    void setFade(float fade);
    void setMaterials(bool expanded);
    void registerSphere(bool on);
    bool sphereRegistered() const;
    void activateSurface(ViewType type);
    static Engine::Camera* monoCamera();

    ViewType m_view_type = ViewType::None;
    State m_state = State::Default;
    bool m_awake_ok = false;
    // Counts entries into full view, so a delayed UI switch-off can tell
    // that full view came back meanwhile.
    unsigned m_expansions = 0;
};

}  // namespace Zorvik
