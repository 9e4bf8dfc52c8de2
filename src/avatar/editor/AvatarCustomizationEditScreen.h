#pragma once
// The edit screen ("BodyEditScreen", "OutfitEditScreen"): the sliders on the
// screen's object, in component order, as a column of option bubbles beside
// the avatar. The column scrolls by swipe (half the swipe's delta per frame,
// only when the swipe starts on an option) or with the two scroll bubbles,
// glides to the nearest slot on release (halves to the even slot) and the
// option at rest in the centre slot becomes active. Selecting it expands it
// into a row of tool bubbles (style, pattern, colour, optional); a tool opens
// the edit arrows with their value slider, or the colour bubbles. The shared
// back and save bubbles point at the handlers of the level the user is at;
// back asks before throwing changes away.
//
// Three options are made at show, then one a frame. Option i sits at
// y = m_current_scroll - i * m_slider_height; its alpha, scale and sideways
// shift follow its distance from the centre slot.
//
// Decisions of this class:
// - A single choice (maximum equal to minimum) draws no stepped grey pip:
//   its place would be 0 / 0. The right-end pip is still drawn.
// - A stereo collapse that moves no camera closes no shutter; the arrows
//   area then goes at once instead of waiting for a shutter that never
//   closes.
// - A colour tool of one colour that is the option's only tool collapses
//   the option when its wheel closes, whichever colour it is (making its
//   bubble again would reopen the wheel at once, for good).
// - In the magic-window view the colour tool opens the wheel of the first
//   colour the option has (colour 1 when it has it).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/colour/ColorCode.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "avatar/editor/AvatarCustomizationSlider.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "ui/input/InputHandler.h"

namespace Engine {
class RectTransform;
class RichTextLabel;
}  // namespace Engine

namespace Zorvik {

class AvatarCustomizationDatabase;
class ColorWheel;
class VRSlider;
struct ViewModeChanged;

class AvatarCustomizationEditScreen : public AvatarCustomizationScreen {
public:
    enum class SliderState : std::int32_t { Collapsed = 0, Collapsing = 1, Expanded = 2, Expanding = 3, Busy = 4 };
    enum class EditTarget : std::int32_t { Style = 0, Pattern = 1, Blend = 2, Value = 3 };
    static constexpr float k_expand_x_step = 45;
    static constexpr float kSwipeFactor = 0.5f;
    static constexpr float kSnapTolerance = 10;
    static constexpr float kPipTrack = 265;
    static constexpr int kPipStep = 5;
    static constexpr float kScrollTickRate_s = 0.6f;
    static constexpr float kScrollFastMultiplier = 1.5f;
    static constexpr int kScrollFastDelay = 3;
    static constexpr float kArrowTickRate_s = 0.75f;
    static constexpr int kFirstSpawn = 3;

    // --- Scene data (defaults as constructed) ---
    float m_offset_to_center = 85;
    float m_slider_height = 85;
    float m_arrow_tick_speed = 0.25f;
    Engine::Color m_at_edge_color{1, 0.3f, 0.3f, 1};
    Engine::Color m_not_at_edge_color = Engine::Color::white;
    float m_at_edge_tick_rate = 0.33f;
    std::int32_t m_at_edge_ticks = 3;
    float m_slider_move_time = 0.25f;

    // --- The column ---
    std::vector<Engine::Ref<AvatarCustomizationSlider>> m_all_edit_sliders;
    std::int32_t m_spawned_sliders = 0;
    std::int32_t m_active_slider_index = -1;
    Engine::Ref<AvatarCustomizationSlider> m_active_slider;
    Engine::Ref<AvatarCustomizationDatabase> m_database;
    SliderState m_slider_state = SliderState::Collapsed;
    float m_current_scroll = 0;
    float m_max_scroll = 0;
    float m_target_option_height = 0;
    float m_arrow_tick_passed = 0;
    float m_update_delay = 1;
    InputHandler::SwipeState m_last_swipe_state = InputHandler::SwipeState::None;
    bool m_can_swipe_options = true;
    bool m_inside_slider = false;
    bool m_expanded_into_sub_option = false;
    AvatarCustomizationSlider::Type m_current_arrows_type = AvatarCustomizationSlider::None;

    // --- Tool row ---
    Engine::Ref<Engine::RectTransform> m_expanded_bubbles_wrapper;
    Engine::Ref<BubbleNode2> m_style_bubble;
    Engine::Ref<BubbleNode2> m_pattern_bubble;
    Engine::Ref<BubbleNode2> m_color_bubble;
    Engine::Ref<BubbleNode2> m_optional_bubble;
    Engine::Ref<ColorWheel> m_open_wheel;

    // --- Colour bubbles ("COLOR_1".."COLOR_3", in the tool row's holder) ---
    Engine::Ref<BubbleNode2> m_color1_bubble;
    Engine::Ref<BubbleNode2> m_color2_bubble;
    Engine::Ref<BubbleNode2> m_color3_bubble;
    // The colour last chosen in the open wheel; at opening, the one it starts from.
    ColorCode m_last_selected_code;

    // --- Scroll bubbles and arrows area ---
    Engine::Ref<BubbleNode2> m_scroll_up_bubble;
    Engine::Ref<BubbleNode2> m_scroll_down_bubble;
    Engine::CoroutineHandle m_at_edge_task;
    Engine::Ref<Engine::RectTransform> m_edit_arrows_area_wrapper;
    Engine::Ref<BubbleNode2> m_arrows_left;
    Engine::Ref<BubbleNode2> m_arrows_right;
    Engine::Ref<VRSlider> m_arrows_slider;
    Engine::Ref<Engine::RichTextLabel> m_edit_option_text;
    EditTarget m_arrows_target = EditTarget::Style;
    float m_slider_target = 0;
    float m_slider_time_left = 0;

    // Whether the most recent collapse waits for the shutter (it moved the camera).
    bool m_collapse_moves_camera = false;

    void onShow() override;
    void onHide() override;

    // --- The column ---
    void updateSliders(bool force);
    void setSlider(std::int32_t index);
    void hideOptions();
    void showBrowsers() { updateSliders(true); }
    static bool aboutEqual(float x, float y);
    // The layout of an option at distance a from the centre slot (h = slot).
    struct Layout {
        float x_fraction;  // of a quarter of the bubble's width
        float alpha;
        float scale;
    };
    static Layout layoutAt(float a, float h);
    // The scroll value of the slot nearest to `scroll` (halves to the even slot).
    float snappedTarget(float scroll) const;

    // --- Expanding and collapsing ---
    void onExpandOption(BubbleNode2* bubble);
    void prepareExpandOptionArea();
    void createExpandBubbles();
    void destroyExpandBubbles();
    void onSelectStyle(BubbleNode2* bubble);
    void onSelectPattern(BubbleNode2* bubble);
    void onSelectColor(BubbleNode2* bubble);
    void onCollapseOption(BubbleNode2* bubble);
    void collapseOption();
    void makeSpaceForColorWheel();

    // --- Colour bubbles and the wheel (AvatarCustomizationEditScreenColors.cpp) ---
    void createColorBubbles();
    void destroyColorBubbles();
    void onColor1(BubbleNode2* bubble) { openColorWheel(0, bubble); }
    void onColor2(BubbleNode2* bubble) { openColorWheel(1, bubble); }
    void onColor3(BubbleNode2* bubble) { openColorWheel(2, bubble); }
    Engine::Vector2 getColorWheelPos() const;
    void respawnFromColorWheel();
    void refreshColorWheel();
    void onExitFromColor(BubbleNode2* bubble);
    Engine::Ref<BubbleNode2>& colorBubble(std::size_t k);

    // --- Help tips (AvatarCustomizationEditScreenHelp.cpp) ---
    // The tips are chosen by the active slider's kind, not its display text,
    // so that every language gets each part's own lines.
    static constexpr int TOOLTIP_FONT_SIZE = 15;
    void onOpenHelp();
    void SetupTips(std::function<void(DialogButtons)> on_close);
    static std::string FormatSpriteString(std::int32_t sprite, LocalizedStrings id, bool new_line, bool line_break);

    // --- Save and back per level ---
    void onSaveFromEditScreen(BubbleNode2* bubble);
    void onSaveFromOption(BubbleNode2* bubble);
    void onSaveFromSubOption(BubbleNode2* bubble);
    void onBackFromOption(BubbleNode2* bubble);
    void onBackFromSubOption(BubbleNode2* bubble);
    void respawnExpandedOption();

    // --- Scroll bubbles ---
    void createScrollBubbles();
    void destroyScrollBubbles();
    void toggleScrolling(bool on) { on ? createScrollBubbles() : destroyScrollBubbles(); }
    void handleScrollActions();
    void refreshScrollBubblesSize();
    void refreshScrollBubblesState(bool swiping);
    void onScrollUp(BubbleNode2* bubble);
    void onScrollDown(BubbleNode2* bubble);
    bool scrollUpLimitCheck(BubbleNode2* bubble) const;
    bool scrollDownLimitCheck(BubbleNode2* bubble) const;

    // --- Edit arrows ---
    void prepForEditArrows();
    void createEditArrowsArea(EditTarget target);
    void addEditText();
    void decorateStyleSlider(EditTarget target);
    void addGreyPip(Engine::RectTransform* track, float x);
    // The x offsets of the grey pips over [minimum, maximum] (see the header).
    static std::vector<float> greyPipOffsets(int minimum, int maximum);
    void refreshArrows();
    void onArrowTickLeft(BubbleNode2* bubble);
    void onArrowTickRight(BubbleNode2* bubble);
    void onArrowMagicTickLeft(BubbleNode2* bubble);
    void onArrowMagicTickRight(BubbleNode2* bubble);
    void setArrowSliderTarget(float value);
    void updateArrowSlider();
    Engine::Coroutine destroyEditArrowsArea(bool wait_for_shutter);
    Engine::Coroutine moveBubblesToArrows();
    Engine::Coroutine detachBubblesFromArrows();

    void OnViewModeChanged(const void* sender, ViewModeChanged& e);

    static void RegisterFields(Engine::ComponentFields<AvatarCustomizationEditScreen>& f);

protected:
    void Wake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void spawnNext();
    void openColorWheel(std::size_t k, BubbleNode2* bubble);
    BubbleAction colorAction(std::size_t k);
    void snapAndChoose();
    void pointBackAndSave(BubbleAction back, BubbleAction save);
    // The same with this screen's own handlers, bound through a handle that
    // goes empty with the screen.
    using OwnBubbleHandler = void (AvatarCustomizationEditScreen::*)(BubbleNode2*);
    void pointBackAndSaveTo(OwnBubbleHandler back, OwnBubbleHandler save);
    void armOption(AvatarCustomizationSlider* slider, bool active);
    void stepArrows(bool right);
    Engine::Coroutine expandOptionTask();
    Engine::Coroutine collapseOptionTask();
    Engine::Coroutine shutterDelayedExpand();
    Engine::Coroutine shutterDelayedCollapse();
    Engine::Coroutine processBackFromOption();
    Engine::Coroutine processBackFromSubOption();
    Engine::Coroutine detectChanges();
    Engine::Coroutine waitForCamerasToAssignScrollActions();
    Engine::Coroutine scrollAtEdgeTask(Engine::Ref<BubbleNode2> bubble);
    AvatarCustomizationMenu2* menu() const { return m_menu.get(); }
    bool transitioning() const;

    bool m_view_subscribed = false;
};

}  // namespace Zorvik
