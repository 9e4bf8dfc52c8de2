#pragma once
// The avatar editor's controller: a singleton that exists only while the
// user is in the editor. Instantiating the editor template opens the editor;
// the controller then runs the whole visit by itself and destroys its own
// object at the end of hideMenu (the deferred destroy lets hideMenu finish
// its frame), which releases whoever opened it.
//
// Opening (showMenu): the system menu, the menu ball and the live avatar go
// out of the way, the user is busy (EditAvatar), notifications pause, the
// "Customisation" experience loads (its AvatarCustomizationPreparer holds
// the load until the controls exist), the two bubble layers and the controls
// are built, and the first screen shows. Closing (hideMenu) puts everything
// back and returns to the default experience.
//
// While open, other subsystems ask IsEditingAvatar (exists and menuOpen) and
// GetAvatarIK (the editable avatar's IK), and the broadcast handler shows its
// text through showMessageBox. One message box at a time: a second is refused
// with a warning; each box task waits on its own box, so a box taken away
// without a button also frees the controller.
//
// Screens are shown by the name of their scene object, one at a time
// (showScreen, showScreenTask; see AvatarCustomizationMenu2Screens.cpp).
//
// The back-and-close entry the back bubble needs is pushed once per visit
// (pushBackEntry) and whatever the editor pushed is popped in hideMenu, so
// the back presses after the visit reach what was there before it.

#include <memory>
#include <string>
#include <vector>

#include "avatar/editor/IsolatedBubbleSettings.h"
#include "avatar/live/AvatarIK.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontDescription.h"
#include "ui/bubbles/BubbleWrapperSettings.h"
#include "ui/bubbles/Bubbles2Settings.h"
#include "ui/panes/DialogBox.h"

namespace Engine {
class GameObject;
class RenderTexture;
class Texture2D;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class AvatarCustomizationScreen;
class BubbleNode2;
class AvatarCustomizationControls;
class ChangeClothes;
class Grid;
class NodeUI;
class ObjectOfInterest;
class SelfieCam;
class ZorvikAvatar;
struct ViewModeChanged;

class AvatarCustomizationMenu2 : public Singleton<AvatarCustomizationMenu2> {
public:
    static constexpr const char* kCustomisationExperience = "Customisation";
    static constexpr const char* kEditableAvatarName = "---Editor Dummy Avatar---";
    static constexpr const char* kOnAvatarLayerName = "Customization Menu Bubbles - On Avatar";
    static constexpr const char* kPopupLayerName = "Customization Menu Bubbles - Popups";
    // The follow task turns at most this far a frame (22 degrees).
    static constexpr float kFollowMaxTurn_rad = 0.38397244f;
    static constexpr double kHideScreen_s = 0.66;
    static constexpr double kLayerDestroy_s = 2.0;
    static constexpr float kEditNearClip = 0.1f;
    static constexpr float kDefaultNearClip = 0.125f;
    static constexpr float kEditReticuleDepth = 2.0f;
    static constexpr float kDimmedAlpha = 0.33f;

    // --- Scene data ---
    std::vector<Engine::Ref<AvatarCustomizationScreen>> m_screens;
    std::shared_ptr<Engine::Template> m_bubbles_template;
    std::shared_ptr<Engine::Template> m_controls_template;
    std::shared_ptr<Engine::Template> m_zorvik_avatar_template;
    Bubbles2Settings m_on_avatar_settings;
    IsolatedBubbleSettings m_exit_settings;
    IsolatedBubbleSettings m_save_settings;
    IsolatedBubbleSettings m_info_settings;
    IsolatedBubbleSettings m_recenter_settings;
    IsolatedBubbleSettings m_grid_settings;
    IsolatedBubbleSettings m_tilt_drag_settings;
    IsolatedBubbleSettings m_rotate_left_settings;
    IsolatedBubbleSettings m_rotate_right_settings;
    BubbleWrapperSettings m_left_wrapper_settings;
    BubbleWrapperSettings m_right_wrapper_settings;
    BubbleWrapperSettings m_util_wrapper_settings;
    BubbleWrapperSettings m_rotate_wrapper_settings;
    std::shared_ptr<Engine::Sprite> m_accept_sprite;
    Engine::Color m_accept_color = Engine::Color::white;
    std::shared_ptr<Engine::Sprite> m_info_sprite;
    Engine::Color m_info_color = Engine::Color::white;
    std::shared_ptr<Engine::Sprite> m_recenter_sprite;
    std::shared_ptr<Engine::Sprite> m_square_cutout;
    std::shared_ptr<Engine::Sprite> m_square_solid;
    std::shared_ptr<Engine::Sprite> m_square_bg;
    Engine::Color m_square_bg_color = Engine::Color::white;
    std::shared_ptr<Engine::Sprite> m_default_bubble_bg;
    std::shared_ptr<Engine::Sprite> m_default_bubble_selected_bg;
    // Look used by the edit and options screens and their sliders.
    std::shared_ptr<Engine::FontDescription> m_slider_font;
    std::shared_ptr<Engine::Template> m_customisation_option_template;
    Engine::Color m_option_active_color = Engine::Color::white;
    Engine::Color m_option_inactive_color{0.6f, 0.6f, 0.6f, 1};
    std::shared_ptr<Engine::Sprite> m_style_icon;
    std::shared_ptr<Engine::Sprite> m_color_icon;
    std::shared_ptr<Engine::Sprite> m_pattern_icon;
    std::shared_ptr<Engine::Sprite> m_optional_icon;
    std::shared_ptr<Engine::Sprite> m_option_collapsed;
    std::shared_ptr<Engine::Sprite> m_option_expanded;
    std::shared_ptr<Engine::Sprite> m_slider_background;
    std::shared_ptr<Engine::Sprite> m_slider_pip;
    std::shared_ptr<Engine::Sprite> m_slider_pip_grey;
    std::shared_ptr<Engine::Sprite> m_arrow_framed_icon;
    std::shared_ptr<Engine::Sprite> m_color_wheel_icon;
    Engine::Vector2 m_color_wheel_stereo_pos;
    Engine::Vector2 m_color_wheel_mono_pos;
    Engine::Vector2 m_color_wheel_mono_cardboard_pos;
    // The selfie: the preview's smaller render texture, the magic-window
    // help bubble's icon and colour and its place.
    std::shared_ptr<Engine::RenderTexture> m_selfie_preview_RT;
    std::shared_ptr<Engine::Sprite> magicWindowHelpIcon;
    Engine::Color skipBubbleColour = Engine::Color::white;
    Engine::Vector2 defaultSkipMonoPos{200, -50};

    // --- Run-time state ---
    bool menuOpen = false;
    Engine::Ref<AvatarCustomizationScreen> m_current_screen;
    bool ChangingScreens = false;
    Engine::Ref<Engine::GameObject> m_on_avatar_bubbles_obj;
    Engine::Ref<NodeUI> m_on_avatar_bubbles;
    Engine::Ref<Engine::CanvasGroup> m_on_avatar_canvas_group;
    Engine::Ref<Engine::GameObject> m_popup_bubbles_obj;
    Engine::Ref<NodeUI> m_popup_bubbles;
    Engine::Ref<Engine::GameObject> m_editable_avatar_obj;
    Engine::Ref<ChangeClothes> m_editable_avatar;
    Engine::Ref<ZorvikAvatar> m_editable_zorvik_avatar;
    Engine::Ref<AvatarIK> m_editable_ik;
    bool FirstTimeEdit = false;
    bool NeedsSelfie = false;
    std::string InitialDefinition;
    bool IsMakingSelfie = false;
    Engine::Ref<DialogBox> ExistingBox;
    float m_pre_edit_reticule_depth = 0;

    // --- The selfie (AvatarCustomizationMenu2Selfie.cpp) ---
    Engine::Ref<Grid> m_selfie_grid;
    std::shared_ptr<Engine::RenderTexture> m_selfie_full_RT;
    Engine::CoroutineHandle m_selfie_anim_sync_task;
    bool m_is_selfie_first_time = true;
    Engine::Vector3 m_selfie_init_pos;
    Engine::Quaternion m_selfie_init_rot;
    Engine::Ref<BubbleNode2> magicWindowHelp;

    // The controller exists and menuOpen is set.
    static bool IsEditingAvatar();
    // m_editable_ik while IsEditingAvatar, else null.
    static AvatarIK* GetAvatarIK();
    // The device back button while the editor is open; false when it did nothing.
    static bool HandleBackButton();
    // Scales target from init_scale to target_scale over seconds; a task.
    static Engine::Coroutine scaleFade(Engine::Ref<Engine::Transform> target, float init_scale, float target_scale,
                                       float seconds);

    Engine::Coroutine showMenu();
    Engine::Coroutine hideMenu();

    // Screen switching and view mode (AvatarCustomizationMenu2Screens.cpp).
    void showScreen(const std::string& name, bool force_show = false);
    void showScreen(AvatarCustomizationScreen* screen, bool force_show = false);
    AvatarCustomizationScreen* getScreen(const std::string& name) const;
    Engine::Coroutine showScreenTask(Engine::Ref<AvatarCustomizationScreen> screen);
    Engine::Coroutine hideScreen();
    void adjustMenuToViewMode();
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);

    void createEditableAvatar();
    void destroyEditableAvatar();
    void overrideFirstTime(bool is_first_time) { FirstTimeEdit = is_first_time; }

    Engine::Coroutine showMessageBox(DialogBoxParams params);
    Engine::Coroutine showFollowMessage(std::string text, DialogButtons buttons);
    Engine::Coroutine dynamicStickTransformInFrontOfCamera(Engine::Ref<Engine::Transform> t,
                                                           Engine::Ref<Engine::Transform> pos_1,
                                                           Engine::Ref<Engine::Transform> pos_2);
    Engine::Coroutine dynamicStickTransformInFrontOfCamera(Engine::Ref<Engine::Transform> t, Engine::Vector3 mono_pos,
                                                           Engine::Vector3 mono_scale,
                                                           Engine::Ref<Engine::Transform> pos_1,
                                                           Engine::Ref<Engine::Transform> pos_2);
    BubbleNode2* squareifyNode(BubbleNode2* bubble) const;

    // The profile selfie of the edited avatar: the screens go, the edited
    // look goes onto the live avatar, the head's selfie camera is pointed at
    // the editable avatar and shows a live preview; the user turns the
    // avatar and says ready, a countdown runs (3 s, then 1, 1, 1, 0.5 s), the
    // picture is taken (still updating for 0.5 s after the shutter sound)
    // and shown with OK and Retry. OK stores the definition, "avatar_2", the
    // picture file and the profile picture, in that order, and closes the
    // editor; Retry takes it again without the message, the first turn or a
    // new camera pose. The only entry; the caller runs it on the controller.
    //
    // Decisions: in AR the selfie camera's clip planes are divided by 100
    // once per visit's selfie (a retry finds them divided) and multiplied
    // back on OK. The selfie camera goes back to the parent it had before
    // it was pointed at the avatar.
    Engine::Coroutine takeSelfieTask(bool showMessage);
    void onSelfieOK(BubbleNode2* bubble);
    void onSelfieRetry(BubbleNode2* bubble);
    // Stores the picture file and sets the profile picture; nothing while
    // the selfie camera still re-takes the picture. Errors are logged.
    void SelfieDone();
    Engine::Coroutine makeDelayedSelfie(Engine::Ref<Engine::Transform> grid_transform);
    Engine::Coroutine rotateAvatarForSelfie(Engine::Ref<AvatarCustomizationControls> controls,
                                            Engine::Ref<Engine::Transform> grid_transform, bool showSelfieMessage);
    Engine::Coroutine syncTalkAnimLayer();
    Engine::Coroutine rotateDirectionalLightToLightAvatarFace();
    void pointSelfieCamAtEditableAvatar();
    void resetSelfieCam();
    // While the pointing controller is active, the layer's bounds collider
    // is switched to enableMesh.
    void FixOrientationController(NodeUI* planeSource, bool enableMesh);
    // The head's selfie camera, or null.
    static SelfieCam* selfieCam();

    // The back-and-close entry of this visit: pushed once (again only after
    // its own action popped it), popped in hideMenu.
    void pushBackEntry();

    // The box up now, if any.
    DialogBox* box() const noexcept { return ExistingBox.get(); }

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationMenu2>& f);

protected:
    void Wake() override;
    void Start() override;
    void Update() override;
    void Teardown() override;

private:
    // The picture grid "AvatarSaveAndDone" with its follow task.
    Grid* buildSelfieGrid();
    void destroySelfieBubblesAndGrid();
    BubbleNode2* createSelfieBubble(const std::string& name, const Engine::Vector2& pos,
                                    Engine::Ref<Engine::Transform> parent);

    void arrangeBubbles(AvatarCustomizationScreen* screen, AvatarCustomizationScreen* previous);
    void popBackEntries();

    bool m_view_subscribed = false;
    bool m_selfie_ready = false;
    bool m_selfie_clip_divided = false;
    bool m_selfie_cam_moved = false;
    Engine::Ref<Engine::Transform> m_selfie_init_parent;
    Engine::Ref<ObjectOfInterest> m_selfie_interest;
    bool m_back_entry_pushed = false;
    std::size_t m_back_depth_before = 0;
};

}  // namespace Zorvik
