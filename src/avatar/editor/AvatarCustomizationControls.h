#pragma once
// The avatar editor's camera and avatar controls, one open instance at a
// time (s_open_instance), on the controls template the editor's controller
// instantiates when it opens.
//
// Zoom levels are named viewpoints around the editable avatar. Going to a
// level jumps behind the shutter in stereo (closed at speed 175, the level
// set while it is closed, held closed 0.1 s and while LockClosedState is set)
// and moves the camera rig by a 1 s smoothstep in the magic window. Two
// jumps or two moves asked at once run one after the other.
//
// The rotate bubbles turn the editable avatar and its seat by ticks while
// held: a tick moves the target by m_rotation_step, within the limits
// around m_initial_rotation when one is set, and never more than two steps
// beyond the avatar's present turn. The avatar turns towards the target at
// m_rotation_speed degrees a second.
//
// Yaw angles here are degrees about the vertical axis. setMaxRotation reads
// the avatar's yaw, which the engine gives as 0..360, as the angle nearest
// the initial rotation ((initial - 180, initial + 180]) before clamping it:
// -10 with initial 0 and limit 45 stays -10 and does not jump to +45.
//
// Main thread only.

#include <string>
#include <vector>

#include "avatar/editor/ZoomLevel.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"

namespace Engine {
class RectTransform;
class Runtime;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class AvatarCustomizationMenu2;
class BubbleNode2;
struct ViewModeChanged;

class AvatarCustomizationControls : public BaseComponent {
public:
    enum class State : int { shown = 0, hidden = 1 };

    // 180 degrees either way means no limit.
    static constexpr float k_max_rotation = 180.0f;
    // The shutter of a level jump travels 1.75 of its range a second.
    static constexpr float kJumpShutterSpeed = 175.0f;
    // The level stays set behind the closed shutter at least this long.
    static constexpr double kJumpHold_s = 0.1;
    static constexpr float kCameraMove_s = 1.0f;
    static constexpr float kTickInterval_s = 0.6f;

    // --- Scene data ---
    Engine::Ref<Engine::Transform> m_avatar_pos;
    Engine::Ref<Engine::Transform> m_avatar_pos_mono;
    std::vector<ZoomLevel> m_zoom_levels;
    std::string m_default_zoom_level;
    float m_target_rotation = 0;
    float m_rotation_step = 30;
    float m_rotation_speed = 90;
    Engine::Color m_rotate_idle_color = Engine::Color::white;
    std::shared_ptr<Engine::Sprite> m_rotate_left_sprite;
    std::shared_ptr<Engine::Sprite> m_rotate_right_sprite;
    std::string m_sitting_area_name;
    Engine::Ref<Engine::Transform> m_sitting_area;

    // --- Run-time state ---
    State m_rotate_state = State::hidden;
    float m_initial_rotation = 0;
    float m_rotation_limit = k_max_rotation;
    float m_left_limit = 0;
    float m_right_limit = 0;
    float m_current_rotation = 0;
    Engine::Ref<Engine::RectTransform> m_rotate_wrapper;
    Engine::Ref<BubbleNode2> m_rotate_left_bubble;
    Engine::Ref<BubbleNode2> m_rotate_right_bubble;
    Engine::Ref<AvatarCustomizationMenu2> m_menu;
    std::string m_current_zoom_name;
    int m_current_zoom_index = 0;
    bool m_moving_camera = false;
    bool m_moving_menu = false;
    bool m_jumping_level = false;
    bool m_bubbles_overriden = false;
    // Set by the controller while it switches screens: a jump keeps the
    // shutter closed meanwhile.
    bool LockClosedState = false;

    // The open instance, or null.
    static AvatarCustomizationControls* s_open_instance();

    // False in AR; otherwise true while a camera move, a menu move or a
    // level jump is under way.
    bool Transitioning() const;
    bool IsRotatingAvatar() const { return m_current_rotation != m_target_rotation; }
    // The level at the current index, or null.
    ZoomLevel* CurrentZoomLevel();
    // The first level named m_default_zoom_level, or null.
    ZoomLevel* DefaultZoomLevel();
    BubbleNode2* RotateLeftBubble() const { return m_rotate_left_bubble.get(); }
    BubbleNode2* RotateRightBubble() const { return m_rotate_right_bubble.get(); }

    // Goes to a level with the current view's transition; nothing for the
    // current index, one out of range, the current name or an unknown one.
    void setZoomLevel(int index);
    void setZoomLevel(const std::string& name);
    // Puts the rig and the menus at the level at once.
    void forceZoomLevel(const std::string& name);

    void showRotate();
    void hideRotate();
    void overrideRotateBubbles(BubbleNode2* left, BubbleNode2* right);
    void setMaxRotation(float max_angle);
    void forceAvatarRotation(float yaw);
    void setInitialRotation(float degrees) { m_initial_rotation = degrees; }
    void rotateAvatarLeft(BubbleNode2* bubble);
    void rotateAvatarRight(BubbleNode2* bubble);
    bool rotationAtLimit(BubbleNode2* bubble) const;

    // Turns the seat to the target rotation over 0.5 s; a task of the caller.
    Engine::Coroutine syncChairRotationToAvatar();

    // Head back on the live avatar, the controls gone (2 s later); no longer
    // the open instance from now on.
    void close();

    BubbleNode2* createIsolatedBubble(const std::string& name, const std::string& label,
                                      const Engine::Vector2& position, const Engine::Vector2& size,
                                      const std::shared_ptr<Engine::Sprite>& icon, const Engine::Color& background,
                                      std::function<void(BubbleNode2*)> action);

    void OnViewModeChanged(const void* sender, ViewModeChanged& e);

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationControls>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Shared {
        explicit Shared(Engine::Runtime&) {}
        Engine::Ref<AvatarCustomizationControls> openInstance;
    };
    static Shared& SharedState();

    void handleRotateActions();
    void headHold();
    void turnAvatar();
    void applyYaw(float yaw);
    float avatarLocalYaw() const;
    Engine::Coroutine jumpZoomLevel(std::string name);
    Engine::Coroutine moveCamera(Engine::Ref<Engine::Transform> target);
    Engine::Coroutine onSpawnCameraMovePrevent();
    Engine::Coroutine OnSwitchToStereo();
    Engine::Coroutine OnSwitchToMono();
    void lockFocusChangeOnTrackedPlatforms();
    void unlockFocusChangeOnTrackedPlatforms();
    int indexOf(const std::string& name) const;

    bool m_subscribed = false;
};

}  // namespace Zorvik
