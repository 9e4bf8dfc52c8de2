#pragma once
// The base of every avatar editor screen: the shared bubbles a screen may
// show on the editor's on-avatar layer (back, save, info, recentre, grid and
// the tilt/drag toggle) in their three wrappers, isolated bubbles, and the
// two ways out of the editor: the exit (back on a top screen) and the finish
// (save on a top screen). The controller's screen switch hands the shared
// bubbles from one screen to the next, so they stay on the layer and are only
// re-placed, re-armed or destroyed.
//
// Decisions of this class:
// - The recentre bubble exists while drag-to-look is active: making or
//   arming it requires that, and the screen switch, the view change and the
//   tilt/drag toggle ask for it then (for screens that use it) and destroy
//   it when drag-to-look goes off.
// - The tilt/drag toggle switches the look mode as the options menu's switch
//   does: it toggles the XR tracking subsystem and flips DragToLook's mode.
// - Changes are counted against the live avatar's definition when the editor
//   opened (the controller's InitialDefinition), not against the live avatar
//   now: a save on a child screen is already on the live avatar. Leaving by
//   the exit with "yes" puts that first definition back on the live avatar,
//   so others never keep seeing a look the profile never got.
// - The back-and-close entry the back bubble needs is pushed once per visit
//   (the controller keeps it) and popped by the controller when it closes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Sprite.h"

namespace Engine {
class RectTransform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class AvatarCustomizationMenu2;
class BubbleNode2;
class DialogBox;
class MenuHelp;
class NodeUI;

class AvatarCustomizationScreen : public BaseComponent {
public:
    enum DefaultBubbles : std::int32_t {
        None = 0,
        Back = 2,
        Left = 2,
        Save = 8,
        Info = 16,
        Right = 24,
        Recenter = 32,
        Grid = 64,
        TiltDrag = 128,
        Utility = 224,
        Rotate = 256,
        All = 506,
    };
    using BubbleAction = std::function<void(BubbleNode2*)>;

    // --- Scene data ---
    std::int32_t m_used_bubbles = None;
    std::string m_zoom_level_name;
    Engine::Ref<AvatarCustomizationScreen> m_parent;

    // --- Bound when the screen wakes ---
    Engine::Ref<AvatarCustomizationMenu2> m_menu;
    Engine::Ref<NodeUI> m_on_avatar_bubbles;

    // --- Shared bubbles and their wrappers (handed on by the controller) ---
    Engine::Ref<BubbleNode2> m_back_bubble;
    Engine::Ref<BubbleNode2> m_save_bubble;
    Engine::Ref<BubbleNode2> m_info_bubble;
    Engine::Ref<MenuHelp> m_help_instance;
    Engine::Ref<BubbleNode2> m_recenter_bubble;
    Engine::Ref<BubbleNode2> m_grid_bubble;
    Engine::Ref<BubbleNode2> m_tilt_drag_toggle_bubble;
    Engine::Ref<Engine::RectTransform> m_left_wrapper;
    Engine::Ref<Engine::RectTransform> m_right_wrapper;
    Engine::Ref<Engine::RectTransform> m_utility_bubbles_wrapper;

    Engine::CoroutineHandle m_exit_task;
    Engine::Ref<DialogBox> m_help_box;
    Engine::Ref<DialogBox> mTooltip;

    bool InfoMode() const { return false; }
    bool uses(DefaultBubbles bubble) const { return (m_used_bubbles & bubble) == bubble; }

    // Steps of a screen switch, in order (the controller calls them).
    virtual Engine::Coroutine onShutterClosed();
    virtual void prepareForShow() {}
    virtual void onShow();
    virtual void onHide() {}

    void showScreen() { onShow(); }
    void hideScreen() { onHide(); }

    void createBackBubble(bool reset_position, BubbleAction action_override);
    void createSaveBubble(bool reset_position, BubbleAction action_override);
    void createInfoBubble(bool reset_position, std::function<void()> on_open_help, std::function<void()> on_close_help);
    void createGridBubble(bool reset_position);
    void createRecenterBubble(bool reset_position);
    void createTiltDragToggleBubble(bool reset_position);
    void createRightBubbles();
    void createUtilityBubbles();
    void createUtilityWrapper();

    void destroyBackBubble();
    void destroySaveBubble();
    void destroyInfoBubble();
    void destroyRightBubbles();
    void destroyGridBubble();
    void destroyRecenterBubble();
    void destroyTiltDragToggleBubble();
    void destroyUtilityBubbles();
    void destroyUtlityWrapper();

    BubbleNode2* createIsolatedBubble(const std::string& name, const std::string& label, const Engine::Vector2& position,
                                      const Engine::Vector2& size, const std::shared_ptr<Engine::Sprite>& icon,
                                      const Engine::Color& background_color, BubbleAction action);
    BubbleNode2* createIsolatedBubbleAt(const std::string& name, const std::string& label,
                                        const Engine::Vector2& start_position, const Engine::Vector2& target_position,
                                        const Engine::Vector2& size, const std::shared_ptr<Engine::Sprite>& icon,
                                        const Engine::Color& background_color, BubbleAction action);

    void onBackBubble(BubbleNode2* bubble);
    void onSaveBubble(BubbleNode2* bubble);
    void onRecenterBubble(BubbleNode2* bubble);
    void onTiltDragToggle(BubbleNode2* bubble);

    // Tasks the controller runs (the exit and finish flows).
    Engine::Coroutine processExit();
    Engine::Coroutine processFinish();
    Engine::Coroutine processRecenter();
    // Puts the edited definition on the live avatar; NeedsSelfie once that
    // changed anything. The profile is written by the selfie.
    void saveEditableAvatar();
    // Closes the open tooltip; false when none was open.
    bool ForceCloseTooltip();

protected:
    void Awake() override { Wake(); }
    // Binds to the controller and its on-avatar layer.
    virtual void Wake();

private:
    Engine::RectTransform* leftWrapper();
    Engine::RectTransform* rightWrapper();
    Engine::RectTransform* utilityWrapper();
    Engine::RectTransform* makeWrapper(const std::string& name, int which);
    BubbleNode2* makeShared(const std::string& name, Engine::RectTransform* wrapper, int settings,
                            const std::shared_ptr<Engine::Sprite>& icon, const Engine::Color& background);
    void place(BubbleNode2* bubble, int settings) const;
    void destroyShared(Engine::Ref<BubbleNode2>& bubble);
    void dropEmptyWrappers();
    void dim(bool dimmed);
    bool changedSinceOpening() const;
};

}  // namespace Zorvik
