/*
 * Drives one bubble through its graph states and moves, sizes and fades it between them. Most Init
 * methods leave it Hidden at size 0 with a first state to reach; Update starts that transition
 * once the menu allows it, interpolates it every frame and then enters the target state. Later
 * changes also go through StartTransition, which records start and end values for TransitionUpdate
 * to blend. Settled parents, children and isolated bubbles are placed anew on each update, so
 * children follow a moving parent.
 */
#include "ui/bubbles/BubbleNode2.h"

#include <cmath>
#include <random>

#include "backend/Analytics.h"
#include "foundation/DetectedDevice.h"
#include "foundation/Ease.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/RectTransformExt.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "storage/SQLite.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/reality/ViewModeChanged.h"

namespace Zorvik {

namespace {

// The draws of transition times, one sequence per runtime.
struct TransitionRandom {
    explicit TransitionRandom(Engine::Runtime&) {}
    // The fixed seed gives each runtime the same sequence. All bubbles draw from it, so the times
    // one of them gets depend on the order in which transitions start.
    std::mt19937 generator{0x5eed};
};

float Uniform(float lo, float hi) {
    std::uniform_real_distribution<float> d(lo, hi);
    return d(Engine::Runtime::Get().Service<TransitionRandom>().generator);
}

// Distance d along an angle in degrees clockwise from straight up.
Engine::Vector2 Along(float angle, float d) {
    const float a = angle * Engine::Mathf::Deg2Rad;
    return {d * std::sin(a), d * std::cos(a)};
}

// The app state's shutting-down flag, which the storage layer mirrors.
bool ShuttingDown() { return SQLite::ShuttingDown(); }

}  // namespace

std::string ToText(BubbleNode2::GraphState state) {
    switch (state) {
        case BubbleNode2::GraphState::Hidden: return "Hidden";
        case BubbleNode2::GraphState::Parent: return "Parent";
        case BubbleNode2::GraphState::Child: return "Child";
        case BubbleNode2::GraphState::Wart: return "Wart";
        case BubbleNode2::GraphState::Isolated: return "Isolated";
        case BubbleNode2::GraphState::Manual: return "Manual";
        case BubbleNode2::GraphState::Transition: return "Transition";
        case BubbleNode2::GraphState::Destroy: return "Destroy";
    }
    // Reached only by a value without a case above, which is shown as its number.
    return std::to_string(static_cast<int>(state));
}

std::string ToText(BubbleNode2::SelectionState state) {
    switch (state) {
        case BubbleNode2::SelectionState::InitialState: return "InitialState";
        case BubbleNode2::SelectionState::Unfocused: return "Unfocused";
        case BubbleNode2::SelectionState::Focusing: return "Focusing";
        case BubbleNode2::SelectionState::Focused: return "Focused";
        case BubbleNode2::SelectionState::Selecting: return "Selecting";
        case BubbleNode2::SelectionState::Selected: return "Selected";
        case BubbleNode2::SelectionState::PostSelection: return "PostSelection";
    }
    return std::to_string(static_cast<int>(state));
}

// ---- lifecycle ----

void BubbleNode2::Awake() {
    EventHandlers::Add(MakeHandler(this, &BubbleNode2::OnFindBubble));
    EventHandlers::Add(MakeHandler(this, &BubbleNode2::OnShowOnBubble));
    // OnDestroy removes the two handlers only when this is set, so a bubble that never ran Awake
    // removes nothing.
    m_listening = true;
}

void BubbleNode2::OnEnable() {
    // View mode events are not heard while the bubble is disabled, so the overlap is worked out
    // afresh here.
    RecomputeChildOverlap();
    if (!m_viewModeSubscribed) {
        EventHandlers::Add(MakeHandler(this, &BubbleNode2::OnViewModeChanged));
        m_viewModeSubscribed = true;
    }
    if (shouldUseSpeech && !labelSet) AddSpeech();
}

void BubbleNode2::OnDisable() {
    if (!m_viewModeSubscribed) return;
    m_viewModeSubscribed = false;
    EventHandlers::Remove(MakeHandler(this, &BubbleNode2::OnViewModeChanged));
}

void BubbleNode2::OnDestroy() {
    // Does nothing if the bubble was already disabled, because the subscription flag is then
    // clear.
    OnDisable();
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(MakeHandler(this, &BubbleNode2::OnFindBubble));
    EventHandlers::Remove(MakeHandler(this, &BubbleNode2::OnShowOnBubble));
}

void BubbleNode2::OnApplicationQuit() { StopAllCoroutines(); }

NodeUI* BubbleNode2::Menu() const { return ui.get(); }

void BubbleNode2::Update() {
    if (DebugMe)
        Engine::Debug::Log("BubbleNode2 state : graphState:" + graphState.ToString() +
                           "  selectionState=" + selectionState.ToString());
    // From here on nothing moves, and a bubble that has reached Destroy is not destroyed by this
    // method either.
    if (ShuttingDown()) return;

    switch (graphState.value()) {
        case GraphState::Hidden: {
            NodeUI* menu = Menu();
            // A refused bubble stays Hidden and asks again on the next update.
            if (menu && !menu->canBubbleSpawn()) break;
            if (menu) menu->notifyBubbleSpawn();
            if (initialState == GraphState::Hidden)
                Engine::Debug::LogWarning("BubbleNode2 '" + gameObject()->name() + "' is not initialised");
            else
                StartTransition(initialState);
            break;
        }
        case GraphState::Transition:
            TransitionUpdate();
            break;
        case GraphState::Destroy:
            Engine::Object::Destroy(gameObject());
            // The object is on its way out, so it is neither placed nor handed to the update
            // callback.
            return;
        case GraphState::Child:
        case GraphState::Wart:
        case GraphState::Isolated:
        case GraphState::Manual:
            // A bubble with neither an action nor continuous selection never enters the selection
            // steps.
            if (action || continuous) SelectionUpdate();
            break;
        // Parent ends up here too, so a bubble serving as parent takes no part in selection.
        default:
            break;
    }
    PositionUpdate();
    if (update) update(this);
    if (ZorvikDynamicReality::isMagicWindow()) HoverLabelFade();
}

// ---- initialisation ----

void BubbleNode2::Init(BubbleType type) {
    bubbleType = type;
    gameObject()->SetActive(true);
    CaptureTitle();
    EmptyPlaceholderLabel();
    selectionState = SelectionState::InitialState;
    graphState = GraphState::Hidden;
    // This changes the look of the image only; the node's own selectable flag is set to true
    // further down.
    if (bubble) bubble->SetSelectable(false);
    if (type == BubbleType::Mask && icon && iconBG) {
        // The icon's shape cuts the background picture.
        iconBG->transform()->SetParent(icon->transform(), false);
        // The check keeps a repeated Init from adding a second mask to the same icon.
        if (!icon->gameObject()->GetComponent<Engine::Mask>()) icon->gameObject()->AddComponent<Engine::Mask>();
        iconBG->transform()->SetLocalScale(Engine::Vector3(1.0f, 1.0f, 1.0f));
    }
    if (bubble) bubble->InitImageComponent();
    scale = 1;
    selectable = true;
}

void BubbleNode2::InitParent() {
    Init(BubbleType::Menu);
    initialState = GraphState::Parent;
    // The first transition takes the current size as its start, so the bubble grows from nothing.
    SetSize(0, 0);
}

void BubbleNode2::InitChild(BubbleNode2* parentNode) {
    Init(BubbleType::Menu);
    parent = Engine::Ref<BubbleNode2>(parentNode);
    initialState = GraphState::Child;
    // The index is the length of the list before this bubble joins it: with two children present
    // it becomes 2, the last slot of three. Adding the bubble to the list before this call would
    // shift it by one.
    childIndex = parentNode ? static_cast<int>(parentNode->children.size()) : 0;
    SetSize(0, 0);
}

void BubbleNode2::InitWart(BubbleNode2* parentNode, float angle) {
    Init(BubbleType::Menu);
    parent = Engine::Ref<BubbleNode2>(parentNode);
    childIndex = parentNode ? static_cast<int>(parentNode->warts.size()) : 0;
    initialState = GraphState::Wart;
    angleToParent = angle;
    childRadius = wartRadius;
    // Worked out once, from the parent's size at this moment: a width of 160 at scale 1 with an
    // overlap of 10 puts the wart 70 out. PositionUpdate has no case for warts, so it does not
    // move them when the parent grows.
    if (parentNode) isolatedPosition = WartPosition(*parentNode, angle);
    SetPos(isolatedPosition);
    SetSize(0, 0);
}

void BubbleNode2::InitIsolated(BubbleType type, const Engine::Vector2& position) {
    InitIsolated(type, position, Engine::Vector2(112.0f, 112.0f));
}

void BubbleNode2::InitIsolated(BubbleType type, const Engine::Vector2& position, const Engine::Vector2& isoSize) {
    Init(type);
    isolatedPosition = position;
    isolatedSize = isoSize;
    if (bubble) bubble->SetSelectable(true);
    initialState = GraphState::Isolated;
    SetSize(0, 0);
}

void BubbleNode2::InitIsolatedAt(BubbleType type, const Engine::Vector2& start, const Engine::Vector2& final) {
    InitIsolated(type, final, Engine::Vector2(112.0f, 112.0f));
    // StartTransition takes the current position as its start, so placing the bubble here, after
    // the init, makes it travel from start to final.
    SetPos(start);
}

void BubbleNode2::InitIsolateAtCurrent(BubbleType type) {
    const Engine::Vector2 current = GetPos();
    const Engine::Vector2 scalerSize(RectTransformExt::GetWidth(scaler.get()), RectTransformExt::GetHeight(scaler.get()));
    InitIsolated(type, current, scalerSize);
}

void BubbleNode2::InitManual(bool skipHighlights) {
    if (!skipHighlights && scaler) {
        // Manual bubbles run no transition, so the size is taken over from the scaler instead of
        // growing from 0. With skipHighlights the stored size stays as it was.
        size = Engine::Vector2(RectTransformExt::GetWidth(scaler.get()), RectTransformExt::GetHeight(scaler.get()));
        ApplySize();
    }
    skipHighlight = skipHighlights;
    graphState = GraphState::Manual;
}

void BubbleNode2::InitSimple(Action selectAction) {
    skipHighlight = false;
    InitManual(false);
    isolatedPosition = GetPos();
    isolatedSize = Engine::Vector2(1.0f, 1.0f);
    // Replaces the Manual state set by InitManual, so the bubble is Isolated at once, without a
    // transition and without waiting for the menu.
    graphState = GraphState::Isolated;
    skipFocussing = !scaler;
    selectable = true;
    action = std::move(selectAction);
}

void BubbleNode2::SetUI(NodeUI* menu) { ui = Engine::Ref<NodeUI>(menu); }

// ---- graph changes ----

void BubbleNode2::OnBecomeParent() {
    parent = {};
    // Empties the list only; the former children are not told and get no new state here.
    children.clear();
    childIndex = 0;
    if (bubble) bubble->SetSelectable(false);
    SetAsParent(true);
    StartTransition(GraphState::Parent);
    RemoveSpeech();
}

void BubbleNode2::OnBecomeChild(BubbleNode2* parentNode) {
    parent = Engine::Ref<BubbleNode2>(parentNode);
    childIndex = parentNode ? static_cast<int>(parentNode->children.size()) : 0;
    if (bubble) bubble->SetSelectable(true);
    SetAsParent(false);
    StartTransition(GraphState::Child);
}

void BubbleNode2::OnBecomeIsolated() { OnBecomeIsolated(GetPos()); }

void BubbleNode2::OnBecomeIsolated(const Engine::Vector2& position) {
    isolatedPosition = position;
    StartTransition(GraphState::Isolated);
}

// With a menu the bubble waits in its destroy queue; without one the closing transition starts
// right away.
void BubbleNode2::OnBecomeDestroyed() {
    if (NodeUI* menu = Menu())
        menu->AddToDestroyQueue(this);
    else
        DestroyNow();
}

// Destruction takes two stages: this starts a transition to size 0 and alpha 0, and Update
// destroys the object once the Destroy state is reached.
void BubbleNode2::DestroyNow() {
    // A wart, also one still appearing.
    if (initialState == GraphState::Wart && parent && parent->TargetState() != GraphState::Destroy) {
        auto& list = parent->warts;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                // Erasing makes the iterator invalid, so the loop has to end here.
                list.erase(it);
                break;
            }
    }
    // If no transition can start, the bubble's own warts are left alone.
    if (!StartTransition(GraphState::Destroy)) return;
    // A wart's own destruction may change the list: walk a copy.
    const auto own = warts;
    for (const auto& w : own)
        if (w) w->OnBecomeDestroyed();
}

// Unlike DestroyNow, this skips the closing transition and passes nothing on to the warts.
void BubbleNode2::Destroy() { Engine::Object::Destroy(gameObject()); }

void BubbleNode2::MoveIsolatedTo(const Engine::Vector2& position) {
    if (position == isolatedPosition) return;
    const GraphState state = graphState.value();
    if (state != GraphState::Isolated && state != GraphState::Transition) return;
    // Back in Hidden, the next update that the menu allows starts a new transition to the new
    // place. Hidden counts as alpha 0, so the image fades in again, while the size goes on from
    // its current value.
    graphState = GraphState::Hidden;
    initialState = GraphState::Isolated;
    // The move starts from the previous target, even when the bubble was caught halfway there.
    SetPos(isolatedPosition);
    isolatedPosition = position;
}

void BubbleNode2::ResizeIsolatedTo(const Engine::Vector2& newSize) {
    if (newSize == isolatedSize) return;
    const GraphState state = graphState.value();
    if (state != GraphState::Isolated && state != GraphState::Transition) return;
    // The clock of a running transition is not restarted; only the two ends of its size change.
    transitionEndSize = isolatedSize = newSize;
    transitionStartSize = size;
}

void BubbleNode2::SkipTransition() {
    // Lands on the end values already stored, so StartTransition or the overload with a target
    // must have filled them in first.
    graphState = transitionToState;
    size = transitionEndSize;
    ApplySize();
    scale = 1;
    SetImageAlpha(transitionEndFGAlpha);
    SetZ(0);
    if (!OverridePosition) SetPos(TargetPosition());
}

void BubbleNode2::SkipTransition(GraphState target) {
    Engine::Vector2 endSize;
    float endAlpha = 0;
    // Both look-ups come before any field is written, so a state without a size or an alpha leaves
    // the bubble as it was.
    if (!GetSize(target, endSize) || !GetFGAlpha(target, endAlpha)) return;
    transitionToState = target;
    transitionEndSize = endSize;
    transitionEndFGAlpha = endAlpha;
    SkipTransition();
}

void BubbleNode2::SetTransitionTimes(float startMin, float startMax, float endMin, float endMax) {
    // Because startMax lies below endMin, any drawn end time comes after any drawn start time. For
    // example 0, 0.1, 0.3, 0.5 is accepted, while two equal neighbours are refused. The negated
    // form also refuses a NaN.
    if (!(startMin < startMax && startMax < endMin && endMin < endMax)) {
        Engine::Debug::LogError("Transition time range invalid. Arguments must always be ascending");
        return;
    }
    transitionStartTimeMin = startMin;
    transitionStartTimeMax = startMax;
    transitionEndTimeMin = endMin;
    transitionEndTimeMax = endMax;
}

bool BubbleNode2::StartTransition(GraphState dest) {
    ClearProgress();
    float startAlpha = 0;
    // A bubble interrupted in mid-transition has no fixed alpha for its state, so the new fade
    // starts from what the image shows now and does not jump.
    if (graphState.value() == GraphState::Transition)
        startAlpha = bubble ? bubble->GetAlpha() : 0.0f;
    else if (!GetFGAlpha(graphState.value(), startAlpha))
        return false;
    Engine::Vector2 endSize;
    float endAlpha = 0;
    // Manual and Transition have no size or alpha of their own, so a request to go there is
    // refused. The transition fields are written only after this check and keep their old values
    // on failure.
    if (!GetSize(dest, endSize) || !GetFGAlpha(dest, endAlpha)) return false;

    transitionStartPosition = GetPos();
    transitionStartZ = GetZ();
    transitionStartSize = size;
    transitionStartScale = scale;
    transitionStartFGAlpha = startAlpha;
    transitionEndSize = endSize;
    transitionEndFGAlpha = endAlpha;
    // Both times count from the moment the Transition state begins. The start time is a delay, and
    // separate draws keep bubbles from moving in step.
    transitionStartTime = Uniform(transitionStartTimeMin, transitionStartTimeMax);
    transitionEndTime = Uniform(transitionEndTimeMin, transitionEndTimeMax);
    transitionFromState = graphState.value();
    transitionToState = dest;
    graphState = GraphState::Transition;
    selectionState = SelectionState::InitialState;
    return true;
}

void BubbleNode2::TransitionUpdate() {
    const float t = graphState.timeInState();
    // The multiplier shortens the movement only, not the delay before it.
    const float duration = (transitionEndTime - transitionStartTime) * timeToTransition;
    // With times 0.1 and 0.5 and a multiplier of 0.5 the duration is 0.2, so at 0.2 the progress
    // is 0.5. A duration of zero or less jumps to the end as soon as the delay is over, and the
    // clamp holds the bubble still during the delay.
    float p = duration > 0 ? (t - transitionStartTime) / duration : (t >= transitionStartTime ? 1.0f : 0.0f);
    p = Engine::Mathf::Clamp01(p);
    if (p > 0 && !beepedDuringTransition) beepedDuringTransition = true;
    const float e = Ease::SmootherInOut(p);

    scale = transitionStartScale + (1 - transitionStartScale) * e;
    // Size and scale are set before the position because ChildPosition reads both.
    size = transitionStartSize + (transitionEndSize - transitionStartSize) * e;
    ApplySize();
    SetImageAlpha(transitionStartFGAlpha + (transitionEndFGAlpha - transitionStartFGAlpha) * e);
    SetZ(transitionStartZ * (1 - e));
    if (!OverridePosition) {
        if (transitionToState == GraphState::Child) {
            // A child is not blended between two points: its place follows from the present
            // position and size of both bubbles, so it stays at the edge of a parent that is
            // itself moving or growing.
            SetPos(ChildPosition());
            if (ZorvikDynamicReality::isMagicWindow() && labelBG)
                labelBG->transform()->SetLocalScale(Engine::Vector3(0.7f, 0.7f, 0.7f));
        } else {
            SetPos(transitionStartPosition + (TargetPosition() - transitionStartPosition) * e);
        }
    }
    // The state changes last, after the end values are applied; PositionUpdate then runs in the
    // same frame and already sees the new state.
    if (p >= 1) graphState = transitionToState;
}

// Spreads the children evenly over an arc centred on straight up and gives each a radius that
// shrinks as their number grows. It only stores angles and radii; the bubbles pick them up when
// they are sized and placed.
void BubbleNode2::LayoutChildren(float childrenAngleRange) {
    const int n = static_cast<int>(children.size());
    if (n > 0) Analytics::LogEvent("UI", "MENU", gameObject()->name());
    float radius = 30;
    float arc = childrenAngleRange;
    // One child and three to seven children use the caller's arc; the other counts replace it with
    // a fixed one.
    switch (n) {
        case 1: radius = 80; break;
        case 2: radius = 70; arc = 110; break;
        case 3: radius = 65; break;
        case 4: radius = 60; break;
        case 5: radius = 56; break;
        case 6: radius = 40; break;
        case 7: radius = 32; break;
        case 8: radius = 32; arc = 240; break;
        case 9: radius = 30; arc = 252; break;
        default: radius = 30; arc = 260; break;
    }
    for (const auto& child : children) {
        // A child that is gone still counts in n, so its slot stays empty and the others keep
        // their angles.
        if (!child) continue;
        // Three children on an arc of 180 get -90, 0 and 90; two on their fixed arc of 110 get -55
        // and 55.
        float angle = arc * static_cast<float>(child->childIndex) / static_cast<float>(n - 1) - arc / 2;
        // A single child with index 0 divides 0 by 0, which gives NaN; it goes straight up
        // instead.
        if (std::isnan(angle)) angle = 0;
        child->angleToParent = angle;
        child->childRadius = radius;
    }
    UIEvent layout(UIEvent::UIEventType::Layout, gameObject()->name());
    EventHandlers::Send(layout);
}

// ---- positions and sizes ----

Engine::Vector2 BubbleNode2::GetPos() const {
    if (auto* rect = gameObject()->GetComponent<Engine::RectTransform>()) return rect->anchoredPosition();
    const Engine::Vector3 p = transform()->localPosition();
    return {p.x, p.y};
}

void BubbleNode2::SetPos(const Engine::Vector2& position) {
    if (auto* rect = gameObject()->GetComponent<Engine::RectTransform>()) {
        // An idle bubble is placed every frame where it already is.
        if (rect->anchoredPosition() != position) rect->SetAnchoredPosition(position);
        return;
    }
    const Engine::Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition(Engine::Vector3(position.x, position.y, p.z));
}

// Depth is held by the scaler, not by the bubble's own object, so without a scaler it reads as 0
// and SetZ does nothing.
float BubbleNode2::GetZ() const { return scaler ? scaler->anchoredPosition3D().z : 0.0f; }

void BubbleNode2::SetZ(float z) {
    if (!scaler) return;
    Engine::Vector3 p = scaler->anchoredPosition3D();
    p.z = z;
    scaler->SetAnchoredPosition3D(p);
}

void BubbleNode2::SetSize(float width, float height) {
    size = Engine::Vector2(width, height);
    ApplySize();
}

void BubbleNode2::SetScale(float newScale) {
    scale = newScale;
    ApplySize();
}

void BubbleNode2::SetRadius(float radius) { SetSize(2 * radius, 2 * radius); }

void BubbleNode2::SetIsolatedPos(const Engine::Vector2& position) {
    isolatedPosition = position;
    PositionUpdate();
}

void BubbleNode2::SetIsolatedRadius(float radius) { SetIsolatedSize(2 * radius, 2 * radius); }

void BubbleNode2::SetIsolatedSize(float width, float height) {
    isolatedSize = Engine::Vector2(width, height);
    // Applies the size at once, while the stored isolatedSize serves later transitions to
    // Isolated.
    SetSize(width, height);
}

void BubbleNode2::ApplySize() {
    if (!scaler) return;
    const float scalerWidth = scaler->rect().width;
    float f = scale;
    // A square bubble is sized by scaling alone: size 112 at scale 1 on a scaler 56 wide gives a
    // factor of 2. Other shapes, or a scaler of width 0 that cannot be divided by, get their size
    // through the offsets: 200 by 100 runs from (-100, -50) to (100, 50).
    if (size.x == size.y && scalerWidth != 0) {
        f = size.x * scale / scalerWidth;
    } else {
        scaler->SetOffsetMin(size * -0.5f);
        scaler->SetOffsetMax(size * 0.5f);
    }
    scaler->transform()->SetLocalScale(Engine::Vector3(f, f, 1.0f));
    // Near size 0, as when a bubble starts to grow, the title keeps the scale it had.
    if (f > 0.1f) ApplyTitleScale(f);
}

void BubbleNode2::PositionUpdate() {
    if (OverridePosition) return;
    NodeUI* menu = Menu();
    const Engine::Vector2 centre = menu ? menu->centerPos : Engine::Vector2();
    switch (graphState.value()) {
        case GraphState::Parent: SetPos(centre); break;
        case GraphState::Isolated: SetPos(centre + isolatedPosition); break;
        case GraphState::Child: SetPos(ChildPosition()); break;
        // A bubble in transition is placed by TransitionUpdate; warts and manual bubbles stay
        // where they were put.
        default: break;
    }
}

Engine::Vector2 BubbleNode2::ChildPosition() const {
    if (!parent) return GetPos();
    // The two current radii less the overlap: a parent 160 wide and a child 80 wide, both at scale
    // 1 with an overlap of 10, stand 110 apart.
    const float d = parent->size.x / 2 * parent->scale + size.x / 2 * scale - childOverlap;
    return parent->GetPos() + Along(angleToParent, d);
}

Engine::Vector2 BubbleNode2::WartPosition(const BubbleNode2& parentNode, float angle) const {
    return Along(angle, parentNode.size.x / 2 * parentNode.scale - parentNode.wartOverlap);
}

BubbleNode2::GraphState BubbleNode2::TargetState() const {
    // A bubble in transition counts as already being in its target state, so DestroyNow can tell a
    // parent that is still shrinking towards Destroy.
    return graphState.value() == GraphState::Transition ? transitionToState : graphState.value();
}

Engine::Vector2 BubbleNode2::TargetPosition() const {
    switch (TargetState()) {
        case GraphState::Parent: return {};
        case GraphState::Child: {
            // Asks the parent for its own target, up the chain to a bubble that is no child, so
            // parents must never form a loop. Unlike ChildPosition this uses the final radii, not
            // the sizes of the moment.
            const Engine::Vector2 from = parent ? parent->TargetPosition() : Engine::Vector2();
            return from + Along(angleToParent, childRadius + parentRadius - childOverlap);
        }
        case GraphState::Wart:
        case GraphState::Isolated: return isolatedPosition;
        default: return GetPos();
    }
}

float BubbleNode2::GetFGAlpha() const {
    if (graphState.value() == GraphState::Transition) return bubble ? bubble->GetAlpha() : 0.0f;
    float alpha = 0;
    // A state without a fixed alpha, such as Manual, is logged as an error and gives 0.
    GetFGAlpha(graphState.value(), alpha);
    return alpha;
}

bool BubbleNode2::GetFGAlpha(GraphState state, float& alpha) {
    switch (state) {
        case GraphState::Hidden:
        case GraphState::Destroy: alpha = 0; return true;
        case GraphState::Parent:
        case GraphState::Child:
        case GraphState::Wart:
        case GraphState::Isolated: alpha = 1; return true;
        default: break;
    }
    Engine::Debug::LogError("Unhandled graphState: " + ToText(state));
    return false;
}

bool BubbleNode2::GetSize(GraphState state, Engine::Vector2& out) const {
    switch (state) {
        case GraphState::Hidden:
        case GraphState::Destroy: out = {}; return true;
        case GraphState::Parent: out = {2 * parentRadius, 2 * parentRadius}; return true;
        case GraphState::Child:
        // Radii become diameters: a childRadius of 40 gives 80 by 80. A transition reads this once
        // at its start, so LayoutChildren must have set the radius by then for it to count.
        case GraphState::Wart: out = {2 * childRadius, 2 * childRadius}; return true;
        case GraphState::Isolated: out = isolatedSize; return true;
        default: break;
    }
    Engine::Debug::LogError("Unhandled graphState: " + ToText(state));
    return false;
}

void BubbleNode2::SetImageAlpha(float alpha) {
    if (bubble) bubble->SetAlpha(alpha);
}

// ---- view mode ----

void BubbleNode2::RecomputeChildOverlap() {
    if (!ZorvikDynamicReality::isMagicWindow())
        childOverlap = stereoChildOverlap;
    else
        childOverlap = DetectedDevice::isOculusRift ? riftMagicWindowOverlap : magicWindowOverlap;
}

void BubbleNode2::MagicWindowOverlap(float overlap) {
    magicWindowOverlap = overlap;
    // Outside the magic window, or on a Rift, the new value is only stored and the overlap in use
    // does not depend on it.
    RecomputeChildOverlap();
}

void BubbleNode2::OnViewModeChanged(const void*, ViewModeChanged&) { RecomputeChildOverlap(); }

void BubbleNode2::SetAsParent(bool isParent) {
    // Only the magic window moves the label between its parent and child heights; in other view
    // modes it stays where it is.
    if (!ZorvikDynamicReality::isMagicWindow() || !labelBG) return;
    Engine::Transform* t = labelBG->transform();
    Engine::Vector3 p = t->localPosition();
    p.y = isParent ? ParentLabelPos : ChildLabelPos;
    t->SetLocalPosition(p);
}

// ---- profile pictures ----

// The first bubble of the object answers, as a component look-up would find it.
void BubbleNode2::OnFindBubble(const void*, ProfilePictureFetcher::FindBubble& find) {
    if (!find.found && find.object == gameObject()) find.found = true;
}

void BubbleNode2::OnShowOnBubble(const void*, ProfilePictureFetcher::ShowOnBubble& show) {
    if (show.shown || show.object != gameObject()) return;
    // Marks the request as taken, so further bubbles on the same object skip it.
    show.shown = true;
    if (show.asBackground)
        SetIconBG(show.sprite);
    else
        SetIcon(show.sprite);
}

}  // namespace Zorvik
