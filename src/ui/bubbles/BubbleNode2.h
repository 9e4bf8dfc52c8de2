#pragma once
// The bubble widget: a round button on a menu canvas with an image, an icon
// over an icon background, a title inside, a label under it, a badge, a pip
// and warts on its rim. It lives in a graph (a centre bubble with children
// fanned on an arc), on its own (isolated) or where its template put it
// (manual); every change of arrangement is an animated transition that
// grows, fades and moves it.
//
// Geometry: positions and sizes in canvas units, the bubble's anchored
// position inside its parent; angles in degrees clockwise from straight up
// (distance d at angle a lies at (d sin a, d cos a)); depth is the anchored
// z of the scaler, negative towards the viewer. Times are scaled game time.
//
// While the bubble exists it answers the profile picture fetcher on its
// object (through the bus) with its icon or icon background.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/ProfilePictureFetcher.h"
#include "backend/SystemOptions.h"
#include "foundation/BaseComponent.h"
#include "foundation/EventArgs.h"
#include "foundation/SupportedControls.h"
#include "foundation/TimedState.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Sprite.h"
#include "ui/bubbles/BubblePulse.h"
#include "ui/bubbles/BubbleType.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
class RichTextLabel;
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class Bubble2;
class BubbleLabel;
class NodeUI;
class ProgressBar;
class UIPaneAnimator;
struct ViewModeChanged;

class BubbleNode2 : public BaseComponent {
public:
    enum class GraphState : std::int32_t {
        Hidden = 0,
        Parent = 1,
        Child = 2,
        Wart = 3,
        Isolated = 4,
        Manual = 5,
        Transition = 6,
        Destroy = 7,
    };
    enum class SelectionState : std::int32_t {
        InitialState = 0,
        Unfocused = 1,
        Focusing = 2,
        Focused = 3,
        Selecting = 4,
        Selected = 5,
        PostSelection = 6,
    };

    // Sent with no sender: Layout after every child layout (the centre's name).
    struct UIEvent : EventArgs {
        enum class UIEventType : std::int32_t { Layout = 0, Select = 1 };
        UIEvent() = default;
        UIEvent(UIEventType type, std::string n) : eventType(type), name(std::move(n)) {}
        UIEventType eventType = UIEventType::Layout;
        std::string name;
    };
    // Sent with the bubble as sender when it gains or loses focus.
    struct LookState : EventArgs {
        LookState() = default;
        explicit LookState(bool l) : looking(l) {}
        bool looking = false;
    };

    using Action = std::function<void(BubbleNode2*)>;
    using Predicate = std::function<bool(BubbleNode2*)>;

    static constexpr float DEFAULT_CHILDREN_ANGLE_RANGE = 200.0f;
    static constexpr float parentRadius = 96.0f;
    static constexpr float timeToFocus = 0.2f;
    static constexpr float timeToTimer = 0.2f;
    static constexpr float timePostSelect = 0.3f;
    static constexpr float timeToTransition = 0.3f;
    // Phone view on an Oculus Rift.
    static constexpr float riftMagicWindowOverlap = -10.0f;
    static constexpr float stereoChildOverlap = 12.0f;

    float childOverlap = stereoChildOverlap;
    float wartOverlap = 34;
    float wartRadius = 12;
    Engine::Ref<NodeUI> ui;
    Action update;
    BubbleType bubbleType = BubbleType::Menu;
    bool canReorder = true;
    bool canReorderParent = false;
    float childRadius = 0;
    int childIndex = 0;
    Engine::Vector2 size;
    float scale = 1;
    float ParentLabelPos = -52;
    float ChildLabelPos = -48.6f;
    bool isGridComponent = false;
    bool continuous = false;
    Engine::Ref<UIPaneAnimator> m_controllingAnimator;
    TimedState<GraphState> graphState{GraphState::Hidden};
    bool selectable = false;
    GraphState initialState = GraphState::Hidden;
    GraphState transitionFromState = GraphState::Hidden;
    GraphState transitionToState = GraphState::Hidden;
    Engine::Vector2 transitionStartSize;
    float transitionStartScale = 1;
    float transitionStartFGAlpha = 0;
    Engine::Vector2 transitionStartPosition;
    float transitionStartZ = 0;
    Engine::Vector2 transitionEndSize;
    float transitionEndFGAlpha = 0;
    float transitionStartTime = 0;
    float transitionEndTime = 0;
    bool beepedDuringTransition = false;
    bool fastSelect = false;
    BubblePulse::PulseSelection pulseType = BubblePulse::PulseSelection::None;
    float pulseTime = 1;
    float pulseScale = 1;
    TimedState<SelectionState> selectionState{SelectionState::InitialState};
    Engine::Ref<BubbleNode2> parent;
    float angleToParent = 0;
    std::vector<Engine::Ref<BubbleNode2>> children;
    std::vector<Engine::Ref<BubbleNode2>> warts;
    Engine::Ref<BubbleLabel> bubblelabel;
    Engine::Ref<Bubble2> bubble;
    Engine::Ref<Engine::RectTransform> scaler;
    Engine::Ref<Engine::Image> iconBG;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::RichTextLabel> m_title;
    Engine::Ref<Engine::Image> labelBG;
    Engine::Ref<Engine::RichTextLabel> m_label;
    Engine::Ref<Engine::Image> labelIcon;
    Engine::Ref<Engine::Image> badge;
    Engine::Ref<Engine::Image> pip;
    Engine::Ref<Engine::RichTextLabel> pipLabel;
    Engine::Ref<ProgressBar> progress;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    bool m_populated = false;
    bool removedLabel = false;
    float selectedZShift = 20;
    float selectedGrowFactor = 0.3f;
    bool skipFocussing = false;
    Action action;
    float titleFontSize = 0;
    float titleFontScale = 1;
    Engine::Vector2 isolatedPosition;
    Engine::Vector2 isolatedSize{112.0f, 112.0f};
    bool labelAlwaysVisible = false;
    bool skipHighlight = false;
    float initialTitleFontScale = 1;
    float initialTitleFontSize = 0;
    bool m_hover_over = false;
    float magicWindowOverlap = -40;
    bool labelSet = false;
    bool shouldUseSpeech = false;
    bool DebugMe = false;
    std::function<void()> OnFocus;
    std::string AnalyticsNameOverride;
    bool OverridePosition = false;
    float transitionStartTimeMin = 0;
    float transitionStartTimeMax = 0.25f;
    float transitionEndTimeMin = 0.75f;
    float transitionEndTimeMax = 1;
    Action m_tick_action;
    Action m_at_limit_action;
    Predicate m_tick_limit_check;
    Predicate m_tick_focused;
    BubblePulse::PulseSelection m_pulse_type = BubblePulse::PulseSelection::None;
    float m_tick_pulse_time = 0;
    float m_tick_pulse_scale = 0;
    float m_tick_rate = 0;
    int m_fast_rate_delay = 0;
    float m_fast_rate_multiplier = 0;
    SupportedControls activator = SupportedControls::Gaze;

    // Component callbacks.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void Update() override;

    // Initialisation: the owner calls one of these on a bubble from a pool or template.
    void Init(BubbleType type);
    void InitParent();
    void InitChild(BubbleNode2* parentNode);
    void InitWart(BubbleNode2* parentNode, float angle);
    void InitIsolated(BubbleType type, const Engine::Vector2& position);
    void InitIsolated(BubbleType type, const Engine::Vector2& position, const Engine::Vector2& isoSize);
    void InitIsolatedAt(BubbleType type, const Engine::Vector2& start, const Engine::Vector2& final);
    void InitIsolateAtCurrent(BubbleType type);
    void InitManual(bool skipHighlights);
    void InitSimple(Action selectAction);
    void SetUI(NodeUI* menu);

    // Graph changes.
    void OnBecomeParent();
    void OnBecomeChild(BubbleNode2* parentNode);
    void OnBecomeIsolated();
    void OnBecomeIsolated(const Engine::Vector2& position);
    void OnBecomeDestroyed();
    void DestroyNow();
    void Destroy();
    void MoveIsolatedTo(const Engine::Vector2& position);
    void ResizeIsolatedTo(const Engine::Vector2& newSize);
    void SkipTransition();
    void SkipTransition(GraphState target);
    void SetTransitionTimes(float startMin, float startMax, float endMin, float endMax);
    void LayoutChildren(float childrenAngleRange);

    // Geometry.
    Engine::Vector2 GetPos() const;
    void SetPos(const Engine::Vector2& position);
    float GetZ() const;
    void SetZ(float z);
    void SetSize(float width, float height);
    void SetScale(float newScale);
    void SetRadius(float radius);
    float GetRadius() const { return size.x / 2 * scale; }
    void SetIsolatedPos(const Engine::Vector2& position);
    Engine::Vector2 GetIsolatedPos() const { return isolatedPosition; }
    void SetIsolatedRadius(float radius);
    void SetIsolatedSize(float width, float height);
    float GetIsolatedRadius() const { return isolatedSize.x / 2; }
    void MagicWindowOverlap(float overlap);
    void SetAsParent(bool isParent);

    // Queries.
    GraphState TargetState() const;
    Engine::Vector2 TargetPosition() const;
    bool IsTransitioning() const { return graphState.value() == GraphState::Transition; }
    bool isIsolated() const { return graphState.value() == GraphState::Isolated; }
    SelectionState GetSelectionState() const { return selectionState.value(); }
    bool IsInteracting() const { return selectionState.value() != SelectionState::Unfocused; }
    float GetFGAlpha() const;
    // The table values; Manual and Transition log "Unhandled graphState: " and give none.
    static bool GetFGAlpha(GraphState state, float& alpha);
    bool GetSize(GraphState state, Engine::Vector2& out) const;
    bool populated() const { return m_populated; }
    void SetPopulated(bool value) { m_populated = value; }

    // Decorations (each part may be missing from the template).
    void SetTitleText(const std::string& text);
    void SetTitleText(const std::string& text, const Engine::Color& colour);
    void SetTitleFontScale(float fontScale);
    Engine::RichTextLabel* title() const;
    Engine::RichTextLabel* label() const;
    void SetLabelText(const std::string& text, bool usesSpeech = false);
    void RemoveLabelText();
    std::string GetLabelText() const;
    void SetLabelAlpha(float alpha);
    float GetLabelAlpha() const;
    void SetLabelAlwaysVisible(bool alwaysVisible);
    bool GetLabelAlwaysVisible() const { return labelAlwaysVisible; }
    void SetLabelIcon(const std::shared_ptr<Engine::Sprite>& sprite);
    void DisableLabelIcon();
    Engine::GameObject* CloneLabelBG();
    void SetIcon(const std::shared_ptr<Engine::Sprite>& sprite);
    void RemoveIcon();
    void SetIconBG(const Engine::Color& colour);
    void SetIconBG(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetIconBGCorners(const Engine::Vector2& inset);
    void SetBadge(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetBadgeColor(const Engine::Color& colour);
    void SetPip(const Engine::Color& colour, const std::string& text);
    void ClearPip();
    void SetCutout(bool cutout);
    void AllowSpriteOverride(bool allow);
    void SetAlpha(float alpha);

    // Speech selection and the pane that enables it.
    void AddSpeech();
    void RemoveSpeech();
    void SetAnimator(UIPaneAnimator* animator);
    void SetChildrenAnimator(UIPaneAnimator* animator);

    static void RegisterFields(Engine::ComponentFields<BubbleNode2>& f);

    // Focus, dwell and selection (BubbleNode2Selection.cpp). In stereo the
    // bubble under the gaze focuses (0.2 s), waits 0.2 s, then dwells for
    // the user's select speed and selects; a tap cuts each wait short. With
    // a pointing controller only a press selects. In the phone view one tap
    // selects at once.
    void SetAction(Action selectAction);
    const Action& GetAction() const { return action; }
    void SetSelectable(bool value) { selectable = value; }
    void SetFastSelect() { fastSelect = true; }
    // 0.75 s for QuickSelect, else the dwell of the profile's select speed.
    float timeToSelect() const;
    static float GetSelectTime(SelectSpeed speed);
    // Sound, analytics, the action, the pulse.
    void OnSelect(SupportedControls activatedBy);
    std::string AnalyticsName() const;
    // None when time or scale is 0.
    BubblePulse* Pulse(BubblePulse::PulseSelection selection, float time, float pulseScaleFactor);
    void PulseOnSelect(BubblePulse::PulseSelection selection, float time, float pulseScaleFactor);
    // Repeats tickAction while the bubble stays focused: at once, then every
    // tickRate s, after fastTickDelay repeats fastTickMultiplier times as
    // often, until limitCheck holds.
    void MakeTickable(Action tickAction, Predicate limitCheck);
    void MakeTickable(Action tickAction, Predicate limitCheck, float tickRate, float fastTickMultiplier,
                      int fastTickDelay, BubblePulse::PulseSelection tickPulseType, float tickPulseTime,
                      float tickPulseScale);
    void SetTickAtLimitAction(Action atLimit) { m_at_limit_action = std::move(atLimit); }
    void SetTickFocusOverride(Predicate focused) { m_tick_focused = std::move(focused); }
    void OnBubbleTick(BubbleNode2* node);
    bool isFocused();
    static void ClearProgress();
    static void SetProgress(float value);

private:
    void SelectionUpdate();
    bool IsLookedAt();
    void LoseFocus();
    void SettleBack();
    Engine::Coroutine BubbleTickTask();

    NodeUI* Menu() const;
    // False, changing nothing, when a state table refuses a state.
    bool StartTransition(GraphState dest);
    void TransitionUpdate();
    void PositionUpdate();
    void ApplySize();
    Engine::Vector2 ChildPosition() const;
    Engine::Vector2 WartPosition(const BubbleNode2& parentNode, float angle) const;
    void RecomputeChildOverlap();
    void HoverLabelFade();
    void SetImageAlpha(float alpha);
    // The title's part of the size application, for a size factor f.
    void ApplyTitleScale(float f);
    // At initialisation: the title's font size and scale; the placeholder label emptied.
    void CaptureTitle();
    void EmptyPlaceholderLabel();
    void OnViewModeChanged(const void* sender, ViewModeChanged& args);
    void OnFindBubble(const void* sender, ProfilePictureFetcher::FindBubble& find);
    void OnShowOnBubble(const void* sender, ProfilePictureFetcher::ShowOnBubble& show);

    bool m_listening = false;
    bool m_viewModeSubscribed = false;
};

std::string ToText(BubbleNode2::GraphState state);
std::string ToText(BubbleNode2::SelectionState state);

}  // namespace Zorvik
