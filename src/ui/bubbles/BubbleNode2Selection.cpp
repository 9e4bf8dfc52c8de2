// Focus, dwell and selection of a bubble, and the repeat mode of arrows and
// rotation buttons.

#include <algorithm>

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "facts/MenuSources.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "ui/input/Reticule.h"
#include "xr/input/OrientationController.h"

namespace Zorvik {

namespace {

using Selection = BubbleNode2::SelectionState;

// Null when there is no input handler. The helpers below then report no tap, reset nothing and
// name ScreenTouch as the control.
InputHandler* Touch() { return InputHandler::exists() ? InputHandler::instance() : nullptr; }
bool TappedSinceReset() {
    InputHandler* in = Touch();
    return in && in->hasTappedSinceReset();
}
void ResetTaps() {
    if (InputHandler* in = Touch()) in->ResetTapCount();
}
SupportedControls TouchControl() {
    InputHandler* in = Touch();
    return in ? in->GetActivation() : SupportedControls::ScreenTouch;
}

// The analytics name of a kind of control.
const char* ControlName(SupportedControls c) {
    // Indexed by the numeric value of SupportedControls, so the order must follow that enum;
    // inserting a name in the middle shifts those after it. Values outside the table give
    // "Unknown".
    static constexpr const char* names[] = {"RiftTouch",  "Vive",          "PlaystationGamepad",
                                            "PlaystationMove", "RiftRemote", "Gamepad",
                                            "KeyboardMouse", "MicrosoftMRController", "GearVRController",
                                            "DaydreamController", "Gaze", "ScreenTouch",
                                            "Speech",     "Headset",       "FocusController",
                                            "QuestTouch"};
    const auto i = static_cast<int>(c);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

// The selection sound of a bubble type; none for the silent types.
const UISFX::SFX* SoundOf(BubbleType type) {
    // The result points into the lists of the UISFX instance, so it is meant for immediate use.
    // Null can mean a silent type, an empty list or no UISFX at all.
    if (!UISFX::exists()) return nullptr;
    const UISFX& sfx = *UISFX::instance();
    auto pick = [](const std::vector<UISFX::SFX>& list) -> const UISFX::SFX* {
        // An empty list is reported by the player as a missing sound.
        if (list.empty()) return nullptr;
        return &list[static_cast<std::size_t>(StrongRandom::GetInt(static_cast<std::int32_t>(list.size())))];
    };
    switch (type) {
        case BubbleType::Menu:
        case BubbleType::Person:
        case BubbleType::Mask: return &sfx.bubbleExpand;
        case BubbleType::Back: return &sfx.back;
        case BubbleType::Close: return &sfx.bubbleContract;
        case BubbleType::SelectMajor: return &sfx.selectMajor;
        case BubbleType::Select:
        case BubbleType::Grid: return pick(sfx.select);
        case BubbleType::Forward: return pick(sfx.forward);
        default: return nullptr;
    }
}

// Separates types meant to be silent from types whose sound is missing, which a null from SoundOf
// cannot do. Its cases must match those of SoundOf: a type added only there would never be played.
bool Silent(BubbleType type) {
    switch (type) {
        case BubbleType::Menu:
        case BubbleType::Person:
        case BubbleType::Mask:
        case BubbleType::Back:
        case BubbleType::Close:
        case BubbleType::SelectMajor:
        case BubbleType::Select:
        case BubbleType::Grid:
        case BubbleType::Forward: return false;
        default: return true;
    }
}

}  // namespace

// ---- operations ----

void BubbleNode2::SetAction(Action selectAction) {
    action = std::move(selectAction);
    // Tests the member, since the argument has been moved from. An empty action marks the bubble
    // shape as not selectable, while the selectable flag is still set; the focus states test
    // action as well as that flag.
    if (bubble) bubble->SetSelectable(static_cast<bool>(action));
    selectable = true;
}

float BubbleNode2::GetSelectTime(SelectSpeed speed) {
    switch (speed) {
        case SelectSpeed::SLOWEST: return 5.0f;
        case SelectSpeed::SLOW: return 3.0f;
        case SelectSpeed::NORMAL: return 1.5f;
        case SelectSpeed::FAST: return 1.0f;
        case SelectSpeed::FASTEST: return 0.75f;
    }
    // Reached for a value outside the enum, which then counts as NORMAL.
    return 1.5f;
}

float BubbleNode2::timeToSelect() const {
    if (bubbleType == BubbleType::QuickSelect) return 0.75f;
    // Read every time, so a change in the options applies on the next frame.
    SelectSpeed speed = SelectSpeed::NORMAL;
    if (Profile::exists()) speed = Profile::instance()->GetOption(SystemOptions::SelectSpeed, SelectSpeed::NORMAL);
    return GetSelectTime(speed);
}

std::string BubbleNode2::AnalyticsName() const {
    if (!AnalyticsNameOverride.empty()) return AnalyticsNameOverride;
    return gameObject()->name();
}

// Plays the sound and logs before running the action. The pulse settings are read after it, so an
// action that calls PulseOnSelect already affects this selection. For the same reason the bubble
// must still exist when its action returns.
void BubbleNode2::OnSelect(SupportedControls activatedBy) {
    if (!Silent(bubbleType)) MenuSources::Play(SoundOf(bubbleType));
    const std::string name = AnalyticsName();
    Analytics::LogEvent("UI", "SELECT", name);
    Analytics::InterfaceAction(name, ControlName(activatedBy));
    if (action) {
        // A copy: the action may replace itself (the repeat mode does).
        Action selected = action;
        selected(this);
    }
    if (pulseType != BubblePulse::PulseSelection::None) Pulse(pulseType, pulseTime, pulseScale);
}

BubblePulse* BubbleNode2::Pulse(BubblePulse::PulseSelection selection, float time, float pulseScaleFactor) {
    // Exactly zero is the off value for either number. The selection None is not tested here;
    // OnSelect does that itself.
    if (time == 0 || pulseScaleFactor == 0) return nullptr;
    Engine::GameObject* go = Engine::GameObject::Create("BubblePulse");
    auto* pulse = go->AddComponent<BubblePulse>();
    pulse->init(this, selection, time, pulseScaleFactor);
    return pulse;
}

void BubbleNode2::PulseOnSelect(BubblePulse::PulseSelection selection, float time, float pulseScaleFactor) {
    pulseType = selection;
    pulseTime = time;
    pulseScale = pulseScaleFactor;
}

void BubbleNode2::MakeTickable(Action tickAction, Predicate limitCheck) {
    // The defaults tick once a second and, after three repeats, twice a second.
    MakeTickable(std::move(tickAction), std::move(limitCheck), 1.0f, 2.0f, 3, BubblePulse::PulseSelection::All, 0.5f,
                 1.5f);
}

void BubbleNode2::MakeTickable(Action tickAction, Predicate limitCheck, float tickRate, float fastTickMultiplier,
                               int fastTickDelay, BubblePulse::PulseSelection tickPulseType, float tickPulseTime,
                               float tickPulseScale) {
    // BubbleTickTask calls both functions without testing them, so neither may be empty. On
    // refusal the bubble keeps the action it had.
    if (!tickAction || !limitCheck) {
        Engine::Debug::LogError("Could not setup tickable bubble, actions missing");
        return;
    }
    m_tick_action = std::move(tickAction);
    m_tick_limit_check = std::move(limitCheck);
    m_tick_rate = tickRate;
    m_fast_rate_multiplier = fastTickMultiplier;
    m_fast_rate_delay = fastTickDelay;
    m_pulse_type = tickPulseType;
    m_tick_pulse_time = tickPulseTime;
    m_tick_pulse_scale = tickPulseScale;
    // Selecting the bubble now starts the repeat. Having m_tick_action set also changes the phone
    // view, where the bubble then counts as looked at only while held down.
    SetAction([](BubbleNode2* b) { b->OnBubbleTick(b); });
}

void BubbleNode2::OnBubbleTick(BubbleNode2* node) {
    // Started on the node itself, so the repeat is tied to that bubble's life and not to the
    // caller's.
    if (node) node->StartCoroutine(node->BubbleTickTask());
}

// Decides whether the repeat goes on. A predicate from SetTickFocusOverride replaces the built-in
// test entirely; otherwise the phone view asks for a held finger and stereo for the gaze.
bool BubbleNode2::isFocused() {
    if (m_tick_focused) return m_tick_focused(this);
    if (ZorvikDynamicReality::isMagicWindow()) {
        InputHandler* in = Touch();
        return in && in->HeldDownBubble() == this;
    }
    return BubbleGaze::LookingAt() == this;
}

void BubbleNode2::ClearProgress() { SetProgress(0); }

void BubbleNode2::SetProgress(float value) {
    if (Reticule::exists()) Reticule::instance()->SetProgress(value);
}

// Ticks once at the start, then adds up frame time and ticks whenever a period is full. With a
// rate of 1 s, a multiplier of 2 and a delay of 3, repeats come at about 1, 2 and 3 s, then at
// 3.5, 4 and so on. It ends when focus is lost or the limit holds.
Engine::Coroutine BubbleNode2::BubbleTickTask() {
    const bool fastPossible = m_fast_rate_delay != 0 && m_fast_rate_multiplier != 0;
    // Already at the limit: only the at-limit action runs, without a tick. The select action has
    // not been taken away yet, so nothing needs giving back.
    if (m_tick_limit_check(this)) {
        if (m_at_limit_action) m_at_limit_action(this);
        co_return;
    }
    m_tick_action(this);
    Pulse(m_pulse_type, m_tick_pulse_time, m_tick_pulse_scale);
    if (m_tick_limit_check(this)) co_return;
    // While the repeat runs the bubble has no action, which keeps SelectionUpdate resting in
    // Focused and so prevents a second repeat from starting beside this one.
    SetAction(nullptr);
    float elapsed = 0;
    int count = 0;
    const Action giveBack = [](BubbleNode2* b) { b->OnBubbleTick(b); };
    // A repeat stopped from outside (its object deactivated) still gives the
    // select action back, so the bubble is never left unselectable.
    struct GiveBack {
        Engine::Ref<BubbleNode2> node;
        ~GiveBack() {
            // On the normal exits the action is already back and this does nothing. The test also
            // leaves alone an action that someone else set meanwhile, and a bubble that no longer
            // exists.
            if (BubbleNode2* b = node.get(); b && !b->action) b->SetAction([](BubbleNode2* n) { n->OnBubbleTick(n); });
        }
    } guard{Engine::Ref<BubbleNode2>(this)};
    for (;;) {
        // Tested before the period, so no tick fires in the frame where focus is lost.
        if (!isFocused()) {
            SetAction(giveBack);
            co_return;
        }
        const bool fast = fastPossible && count >= m_fast_rate_delay;
        // The division is reached only when fastPossible holds, which excludes a multiplier of
        // zero.
        const float rate = fast ? m_tick_rate / m_fast_rate_multiplier : m_tick_rate;
        if (elapsed >= rate) {
            // Subtracting keeps the remainder, so the average rate holds: 1.03 s against a period
            // of 1 s leaves 0.03 s for the next. At most one tick happens per frame.
            elapsed -= rate;
            ++count;
            m_tick_action(this);
            Pulse(m_pulse_type, m_tick_pulse_time, m_tick_pulse_scale);
            if (m_tick_limit_check(this)) {
                SetAction(giveBack);
                co_return;
            }
        }
        elapsed += static_cast<float>(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
}

// ---- the state machine ----

bool BubbleNode2::IsLookedAt() {
    bool looking = BubbleGaze::LookingAt() == this;
    if (ZorvikDynamicReality::isMagicWindow() && m_tick_action) {
        InputHandler* in = Touch();
        looking = in && in->HeldDownBubble() == this;
    }
    // A menu that refuses input overrides gaze and touch, so its bubbles lose focus as if the user
    // had looked away.
    if (NodeUI* menu = ui.get(); menu && !menu->acceptsInput) looking = false;
    return looking;
}

// Also runs on the way out of InitialState, so listeners can get a LookState of false with no true
// before it. The size is not restored here; SettleBack does that over the following frames.
void BubbleNode2::LoseFocus() {
    SetLabelAlpha(0);
    selectionState = Selection::Unfocused;
    EventHandlers::Send(this, LookState(false));
}

// Shrinks the excess size by 15 percent per call, so the speed follows the frame rate: 1.3 becomes
// 1.255, then about 1.217, and after some 36 calls it snaps to 1 and depth 0. Depth is taken from
// the scale before the shrink, -20 at 1.3 with the default shift and growth; the guard avoids
// dividing by zero.
void BubbleNode2::SettleBack() {
    if (selectedGrowFactor > 0) SetZ((1 - scale) / selectedGrowFactor * selectedZShift);
    scale = 1 + (scale - 1) * 0.85f;
    if (scale > 1.001f) {
        SetScale(scale);
    } else {
        SetScale(1);
        SetZ(0);
    }
}

// Advances the state by at most a step or so per call. A gazed bubble goes from Unfocused through
// Focusing, Focused and Selecting to Selected, about 1.9 s at NORMAL speed, then rests in
// PostSelection and returns to Focused, from where it can dwell again. Looking away drops it to
// Unfocused from any state but Selected, which waits. Selection itself happens only at the end of
// the method.
void BubbleNode2::SelectionUpdate() {
    if (!IsLookedAt()) {
        if (DebugMe) Engine::Debug::Log("BubbleNode2 NOT Looking");
        switch (selectionState.value()) {
            case Selection::InitialState:
            case Selection::Focusing:
            case Selection::Focused:
            case Selection::Selecting:
            case Selection::PostSelection: LoseFocus(); break;
            case Selection::Unfocused:
                if (scale > 1) SettleBack();
                break;
            case Selection::Selected: break;  // carried out when looked at again
        }
        return;
    }

    const bool phone = ZorvikDynamicReality::isMagicWindow();
    bool selectNow = false;
    switch (selectionState.value()) {
        case Selection::InitialState:
            selectionState = Selection::Unfocused;
            // Forgets taps made before the bubble was looked at, which would otherwise count as a
            // tap on it.
            ResetTaps();
            return;
        case Selection::Unfocused: {
            if (!phone && !skipHighlight) {
                ResetTaps();
                // Comes before the action checks below, so even a bubble without an action becomes
                // the last sibling when looked at.
                if (canReorder) transform()->SetAsLastSibling();
                if (canReorderParent && transform()->parent()) transform()->parent()->SetAsLastSibling();
                Selection next;
                float labelAlpha;
                // This shortcut goes straight to the dwell with the label fully shown: the bubble
                // does not grow and OnFocus is not called.
                if (skipFocussing) {
                    if (!action) return;
                    next = Selection::Selecting;
                    labelAlpha = 1;
                } else {
                    if (!action || !selectable) return;
                    if (OnFocus) OnFocus();
                    next = Selection::Focusing;
                    labelAlpha = 0;
                }
                selectionState = next;
                EventHandlers::Send(this, LookState(true));
                SetLabelAlpha(labelAlpha);
                return;
            }
            InputHandler* in = Touch();
            // A normal bubble needs exactly one tap; any other count is thrown away. A tickable
            // one needs none, since in the phone view IsLookedAt has already required it to be
            // held down.
            if (!selectable || !(m_tick_action || (in && in->GetTapCount() == 1))) {
                ResetTaps();
                return;
            }
            activator = TouchControl();
            ResetTaps();
            selectNow = true;
            break;
        }
        case Selection::Focusing: {
            float q = 1;
            // A tap completes the growth at once. Otherwise it eases in by the square of time:
            // after 0.1 of 0.2 s, q is 0.25, giving scale 1.075 with the default growth and a
            // label alpha of 0.5. The label is full at q 0.5, before the bubble is.
            if (!TappedSinceReset()) {
                const float t = std::clamp(selectionState.timeInState() / timeToFocus, 0.0f, 1.0f);
                q = t * t;
            }
            SetScale(1 + q * selectedGrowFactor);
            // Moves the bubble towards the viewer in step with its growth, up to -20 at scale 1.3
            // with the defaults. Without growth the depth stays as it is.
            if (selectedGrowFactor > 0) SetZ(selectedZShift * (1 - scale) / selectedGrowFactor);
            SetLabelAlpha(2 * q);
            if (q >= 1) {
                // fastSelect leaves out both the pause and the dwell.
                selectionState = fastSelect ? Selection::Selected : Selection::Focused;
                ClearProgress();
            }
            return;
        }
        case Selection::Focused:
            if (fastSelect) selectionState = Selection::Selected;
            // A continuous bubble stays in Focused, as does one without an action, including a
            // tickable bubble while its repeat runs.
            if (!action || continuous) return;
            // The tap is not reset here, so it still counts in Selecting and ends the dwell there
            // too.
            if (!TappedSinceReset() && selectionState.timeInState() < timeToTimer) return;
            selectionState = Selection::Selecting;
            return;
        case Selection::Selecting: {
            const bool tapped = TappedSinceReset();
            if (OrientationController::IsActive() || DetectedDevice::isDaydream) {
                // No dwell with a pointing controller: only a press selects.
                if (tapped) {
                    ResetTaps();
                    selectionState = Selection::Selected;
                    activator = TouchControl();
                }
                return;
            }
            float progress;
            if (phone)
                progress = tapped ? 1.0f : 0.0f;
            else
                progress = tapped ? 1.0f : std::clamp(selectionState.timeInState() / timeToSelect(), 0.0f, 1.0f);
            SetProgress(progress);
            if (progress >= 1) {
                activator = tapped ? TouchControl() : SupportedControls::Gaze;
                ResetTaps();
                // Only marks the bubble; the Selected case carries out the selection on the next
                // call that finds it looked at.
                selectionState = Selection::Selected;
            }
            return;
        }
        case Selection::Selected: selectNow = true; break;
        case Selection::PostSelection:
            // Holds the state after a selection so that the next dwell cannot begin at once.
            if (selectionState.timeInState() > timePostSelect) {
                SetZ(0);
                selectionState = Selection::Focused;
            }
            return;
    }
    // Both ways to select meet here: the direct one from Unfocused and the one through Selected.
    if (!selectNow) return;
    if (GazeInputModule::exists()) GazeInputModule::instance()->SetTouched(false);
    ClearProgress();
    // Before the action: an action that moves the bubble to a new
    // arrangement resets its state, and that reset must stand.
    selectionState = Selection::PostSelection;
    OnSelect(activator);
}

}  // namespace Zorvik
