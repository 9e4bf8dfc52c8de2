/*
 * Runs the back and close bubbles below the panes and decides what a press of the back button
 * does. Show creates or reuses the bubbles; Push saves their state with Capture before it calls
 * Show, and Pop takes the newest saved state off and either goes through Show again or removes the
 * bubbles. Update keeps the bubbles anchored and counts selectDelay down, which
 * HandleOnBackButtonParam checks before it acts. The quit question runs through Notifications and
 * UIStack, and a yes ends in the function stored by SetQuitSink.
 */
#include "ui/panes/BackAndClose.h"

#include <algorithm>
#include <utility>

#include "facts/ExperienceView.h"
#include "facts/MenuSources.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/InViewPane.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/reality/ViewModeChanged.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BackAndClose, "Zorvik.BackAndClose");

namespace Zorvik {

namespace {
// Anchor places as fractions of the parent's size. Back at 0.4 and close at 0.6 stand evenly about
// the middle, and the phone places 0.1 and 0.9 do the same near the edges.
constexpr float kAnchorY = 0.15f;
constexpr float kBackX = 0.4f;
constexpr float kBackXPhone = 0.1f;
constexpr float kCloseXWithBack = 0.6f;
constexpr float kCloseXAlone = 0.5f;
constexpr float kCloseXPhone = 0.9f;
// In stereo the controls draw at this share of the panes' scale, on a frame
// the panes' size, so they sit small under the pane at its distance.
constexpr float kStereoShare = 0.6f;

// Held as a service of the runtime and not in the component, so that the static SetQuitSink can
// store the function without an instance of BackAndClose, and Quitbox_Yes can find it by type.
struct QuitSinkSlot {
    explicit QuitSinkSlot(Engine::Runtime&) {}
    std::function<void()> quit;
};

// Kept where the view mode puts it every frame: a bubble already there is
// left alone (setting an anchor lays out the bubble's whole subtree again).
void Anchor(BubbleNode2* bubble, float x) {
    if (!bubble) return;
    auto* rect = bubble->gameObject()->GetComponent<Engine::RectTransform>();
    if (!rect) return;
    const Engine::Vector2 at(x, kAnchorY);
    // Both anchors get the same point, which pins the bubble there instead of stretching it
    // between two.
    if (rect->anchorMin() != at) rect->SetAnchorMin(at);
    if (rect->anchorMax() != at) rect->SetAnchorMax(at);
}

// Shown means that the scaler's own object is switched on. A missing bubble or scaler counts as
// hidden, so callers need no null test of their own.
bool ScalerActive(const Engine::Ref<BubbleNode2>& bubble) {
    return bubble && bubble->scaler && bubble->scaler->gameObject()->activeSelf();
}

void ShowScaler(const Engine::Ref<BubbleNode2>& bubble, bool shown) {
    if (bubble && bubble->scaler) bubble->scaler->gameObject()->SetActive(shown);
}

std::shared_ptr<Engine::Sprite> IconOf(const Engine::Ref<BubbleNode2>& bubble) {
    return bubble && bubble->icon ? bubble->icon->sprite : nullptr;
}
}  // namespace

void BackAndClose::RegisterFields(Engine::ComponentFields<BackAndClose>& f) {
    f.Add("backIcon", &BackAndClose::backIcon);
    f.Add("backColor", &BackAndClose::backColor);
    f.Add("closeIcon", &BackAndClose::closeIcon);
    f.Add("closeColor", &BackAndClose::closeColor);
    f.Add("m_nodeUI", &BackAndClose::m_nodeUI);
}

void BackAndClose::SetQuitSink(std::function<void()> quit) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    if (!quit) {
        // Clearing looks the slot up without creating one; if there is none, there is nothing to
        // clear.
        if (auto* slot = runtime->FindService<QuitSinkSlot>()) slot->quit = {};
        return;
    }
    runtime->Service<QuitSinkSlot>().quit = std::move(quit);
}

void BackAndClose::Start() {
    if (m_nodeUI) m_nodeUI->SetBounds(Engine::Vector3(0, -50, 0), 350, 450, true);
    // The panes' placement on the controls' canvas (InViewPane) puts it where
    // its user looks; its stereo scale is the controls' own.
    if (auto* place = m_nodeUI ? m_nodeUI->gameObject()->GetComponent<PositionInFrontOfAvatar>() : nullptr)
        place->SetScale(kStereoShare * InViewPane::kStereoScale);
    m_closeColor = closeColor;
    // Whatever was registered or saved before this point is dropped, so special cases have to be
    // added after Start. Push refuses to run until m_started is set below, or its saved state
    // would be lost here and its Pop would find nothing.
    m_backAndCloseStack.clear();
    BackButtonSpecialCases.clear();
    m_closeStack.clear();
    Engine::Debug::LogWarning("No specific back-button handler for cardboard mode yet.");
    BoundsFollowControls();
    m_started = true;
}

void BackAndClose::OnEnable() {
    if (m_listening) return;
    // m_listening keeps Add and Remove paired when OnEnable or OnDisable comes twice. Remove is
    // given a newly made handler, so both calls must name the same object and method.
    EventHandlers::Add(MakeHandler(this, &BackAndClose::OnViewModeChanged));
    m_listening = true;
}

void BackAndClose::OnDisable() {
    if (!m_listening) return;
    EventHandlers::Remove(MakeHandler(this, &BackAndClose::OnViewModeChanged));
    m_listening = false;
}

void BackAndClose::Show(SelectAction backAction) { Show(std::move(backAction), {}, nullptr, std::nullopt); }

void BackAndClose::Show(SelectAction backAction, SelectAction closeAction, std::shared_ptr<Engine::Sprite> closeSprite,
                        std::optional<std::string> closeLabel) {
    // Set before the test for m_nodeUI, so the back button is held off even when there is no menu
    // to draw the bubbles in.
    selectDelay = SELECT_DELAY;
    if (!m_nodeUI) return;
    if (!closeBubble)
        closeBubble = Engine::Ref<BubbleNode2>(m_nodeUI->CreateIsolated(BubbleType::Close, "CLOSE", Engine::Vector2()));
    else
        closeBubble->OnBecomeIsolated(Engine::Vector2());
    if (closeBubble) {
        // A colour from SetCloseColor lasts for one Show: it is applied here, then the next line
        // puts the scene's closeColor back for the Show after it.
        closeBubble->SetIconBG(m_closeColor);
        m_closeColor = closeColor;
        if (closeAction)
            closeBubble->SetAction(std::move(closeAction));
        else
            closeBubble->SetAction([](BubbleNode2*) { Close(); });
        closeBubble->SetIcon(closeSprite ? closeSprite : closeIcon);
        // An empty string counts as a label and is kept; only nullopt falls back to the localized
        // word. If that word is not found, the label is empty.
        closeBubble->SetLabelText(closeLabel ? *closeLabel
                                             : LocalString::Get(LocalizedStrings::Menu_Close).value_or(std::string()));
    }
    const bool phone = ZorvikDynamicReality::isMagicWindow();
    // backAction is tested here and in the branch below while it still holds its function; the
    // move into the back bubble has to stay after both tests.
    Anchor(closeBubble, phone ? kCloseXPhone : (backAction ? kCloseXWithBack : kCloseXAlone));
    if (backAction) {
        if (!backBubble) {
            backBubble =
                Engine::Ref<BubbleNode2>(m_nodeUI->CreateIsolated(BubbleType::Back, "BACK", Engine::Vector2()));
            if (backBubble) {
                // Label, colour and icon are set when the bubble is made. A reused one goes
                // through the other branch and gets just its place and its new action.
                backBubble->SetLabelText(LocalString::Get(LocalizedStrings::Menu_Back).value_or(std::string()));
                backBubble->SetIconBG(backColor);
                backBubble->SetIcon(backIcon);
            }
        } else {
            backBubble->OnBecomeIsolated(Engine::Vector2());
        }
        Anchor(backBubble, phone ? kBackXPhone : kBackX);
        if (backBubble) backBubble->SetAction(std::move(backAction));
    } else if (backBubble) {
        // A level without a back action has no back bubble at all. Resetting the Ref makes
        // ScalerActive report it hidden and lets a later Show create a new one.
        backBubble->OnBecomeDestroyed();
        backBubble.reset();
    }
    ToggleSpeech();
    BoundsFollowControls();
}

// The backing collider behind the controls stops a pointer's ray only while
// a control shows: with none shown the user points through to what stands
// beyond, where the placement now puts the controls before him.
void BackAndClose::BoundsFollowControls() {
    if (!m_nodeUI || !m_nodeUI->mesh) return;
    Engine::GameObject* bounds = m_nodeUI->mesh->gameObject();
    const bool shown = ScalerActive(closeBubble) || ScalerActive(backBubble);
    // Written only on a change, since this runs after each Show and ShowControls.
    if (bounds->activeSelf() != shown) bounds->SetActive(shown);
}

// Reads the state from the bubbles themselves, so it includes changes made since the last Show,
// such as a label set by PushClose. The first Push usually finds no bubbles and saves the defaults
// of StackObject.
BackAndClose::StackObject BackAndClose::Capture() const {
    StackObject state;
    if (backBubble) {
        state.m_backEnabled = ScalerActive(backBubble);
        state.m_backAction = backBubble->GetAction();
        state.m_backSprite = IconOf(backBubble);
    }
    if (closeBubble) {
        state.m_closeEnabled = ScalerActive(closeBubble);
        state.m_closeAction = closeBubble->GetAction();
        state.m_closeSprite = IconOf(closeBubble);
        state.m_closeLabel = closeBubble->GetLabelText();
        state.m_closeColor = closeBubble->iconBG ? closeBubble->iconBG->color : Engine::Color::red;
    }
    return state;
}

void BackAndClose::Push(SelectAction backAction, SelectAction closeAction, std::shared_ptr<Engine::Sprite> closeSprite,
                        std::optional<std::string> closeLabel) {
    if (!m_started) return;
    // Must come before Show, which overwrites the actions, icon and label that are being saved.
    m_backAndCloseStack.push_back(Capture());
    Show(std::move(backAction), std::move(closeAction), std::move(closeSprite), std::move(closeLabel));
}

void BackAndClose::Pop() {
    if (m_backAndCloseStack.empty()) return;
    // Moved out first, because pop_back destroys the entry while its values are still needed
    // below.
    StackObject state = std::move(m_backAndCloseStack.back());
    m_backAndCloseStack.pop_back();
    if (backBubble) {
        ShowScaler(backBubble, state.m_backEnabled);
        backBubble->SetAction(state.m_backAction);
        backBubble->SetIcon(state.m_backSprite);
    }
    if (closeBubble) {
        ShowScaler(closeBubble, state.m_closeEnabled);
        closeBubble->SetAction(state.m_closeAction);
        closeBubble->SetIcon(state.m_closeSprite);
        closeBubble->SetLabelText(state.m_closeLabel);
        closeBubble->SetIconBG(state.m_closeColor);
    }
    // The test looks at what is left after the pop. After two pushes the first Pop leaves one
    // state and calls Show, which also starts selectDelay again; the second leaves none and
    // destroys the bubbles.
    if (!m_backAndCloseStack.empty())
        Show(state.m_backAction);
    else
        RemoveControls();
    // Comes last so that the saved visibility overrides what Show did. After RemoveControls both
    // Refs are empty and the call changes no bubble.
    ShowControls(state.m_closeEnabled, state.m_backEnabled);
}

// Index 0 is the oldest state, and an index past the end is ignored. Later states move down by
// one: with three saved, removing 1 turns the former 2 into 1, so a depth remembered by a caller
// has to be adjusted.
void BackAndClose::RemoveState(std::size_t index) {
    if (index >= m_backAndCloseStack.size()) return;
    m_backAndCloseStack.erase(m_backAndCloseStack.begin() + static_cast<std::ptrdiff_t>(index));
}

void BackAndClose::RemoveControls() {
    m_backAndCloseStack.clear();
    if (backBubble) backBubble->OnBecomeDestroyed();
    if (closeBubble) closeBubble->OnBecomeDestroyed();
    backBubble.reset();
    closeBubble.reset();
    // Follows the resets, so that it finds no control shown and switches the backing collider off.
    BoundsFollowControls();
}

void BackAndClose::ShowControls(bool closeEnabled, bool backEnabled) {
    ShowScaler(closeBubble, closeEnabled);
    ShowScaler(backBubble, backEnabled);
    ToggleSpeech();
    BoundsFollowControls();
}

// Speech selection is switched off in this build; nothing registers here.
void BackAndClose::ToggleSpeech() {}

void BackAndClose::PushClose(LocalizedStrings label, SelectAction closeAction) {
    if (!closeBubble) {
        Engine::Debug::LogError("SystemMenu and BackAndClose in use");
        return;
    }
    // Saves label and action alone; icon and colour stay as they are. This stack is separate from
    // the one Push uses, and a call that failed above saved nothing, so it has no PopClose to
    // match.
    m_closeStack.push_back(CloseAction{closeBubble->GetLabelText(), closeBubble->GetAction()});
    closeBubble->SetLabelText(LocalString::Get(label).value_or(std::string()));
    closeBubble->SetAction(std::move(closeAction));
}

void BackAndClose::PopClose() {
    if (m_closeStack.empty()) return;
    CloseAction saved = std::move(m_closeStack.back());
    // The entry is taken off even when the close bubble has gone, which keeps the stack in step
    // with the calls to PushClose.
    m_closeStack.pop_back();
    if (!closeBubble) return;
    closeBubble->SetLabelText(saved.label);
    closeBubble->SetAction(std::move(saved.action));
}

void BackAndClose::AddBackButtonSpecialCase(std::type_index type, SpecialCase handler, bool removeOnBack) {
    Engine::Ref<BackAndClose> self(this);
    // Wraps the handler so that removal follows its run. The Ref is tested afterwards because the
    // handler may have taken this component away.
    BackButtonSpecialCases.emplace_back(type, [self, type, handler = std::move(handler), removeOnBack] {
        if (handler) handler();
        if (removeOnBack && self) self->RemoveBackButtonSpecialCase(type);
    });
}

void BackAndClose::RemoveBackButtonSpecialCase(std::type_index type) {
    // Removes every entry registered under the type, not just the newest one.
    std::erase_if(BackButtonSpecialCases, [&](const auto& entry) { return entry.first == type; });
}

bool BackAndClose::HandleOnBackButtonParam(SupportedControls device) {
    // True means the press is used up although nothing happens, so the caller does not pass it on
    // while loading or shortly after a Show.
    if (ExperienceView::Loading() || selectDelay > 0) return true;
    // One press runs one special case, the newest; older ones wait for later presses. While any is
    // registered, the bubbles get no back press.
    if (!BackButtonSpecialCases.empty()) {
        // A copy: the handler may remove itself.
        SpecialCase latest = BackButtonSpecialCases.back().second;
        latest();
        return true;
    }
    if (ScalerActive(backBubble)) {
        // Goes through the bubble's own OnSelect, with the device, instead of calling the stored
        // action directly.
        backBubble->OnSelect(device);
        return true;
    }
    if (ScalerActive(closeBubble)) {
        closeBubble->OnSelect(device);
        return true;
    }
    // Reached when no special case is registered and neither bubble shows. On other devices the
    // press is reported as not consumed, the one case that returns false.
    if (DetectedDevice::isDrennickVR) {
        ConfirmQuit();
        return true;
    }
    Engine::Debug::Log(" 'BACK' not consumed");
    return false;
}

void BackAndClose::Update() {
    const bool phone = ZorvikDynamicReality::isMagicWindow();
    const bool backWithoutAction = backBubble && !backBubble->GetAction();
    Anchor(closeBubble, phone ? kCloseXPhone : (backWithoutAction ? kCloseXAlone : kCloseXWithBack));
    Anchor(backBubble, phone ? kBackXPhone : kBackX);
    // May end a little below zero, which is why the test elsewhere is for more than zero: from 0.5
    // with frames of 0.2 s it goes 0.3, 0.1, -0.1 and the third frame ends the wait.
    if (selectDelay > 0) selectDelay -= static_cast<float>(Engine::Time::deltaTime());
}

// The controls' canvas is placed and scaled by the panes' one placement on
// its own object (InViewPane); here only the bubbles move along its bottom.
void BackAndClose::OnViewModeChanged(const void*, ViewModeChanged&) {
    const bool phone = ZorvikDynamicReality::isMagicWindow();
    Anchor(backBubble, phone ? kBackXPhone : kBackX);
    Anchor(closeBubble, phone ? kCloseXPhone : (backBubble ? kCloseXWithBack : kCloseXAlone));
}

bool BackAndClose::isShowingQuitOption() { return exists() && instance()->m_notification; }

void BackAndClose::Close() { MenuSources::Close(); }

void BackAndClose::ConfirmQuit() {
    // The Ref doubles as the flag for an open question, so repeated back presses do not stack up
    // several.
    if (m_notification || !Notifications::exists()) return;
    Engine::Debug::Log("####### Quit Notification requested");
    Engine::Ref<BackAndClose> self(this);
    m_notification = Engine::Ref<Notification>(Notifications::instance()->Show(NotificationParams()
                                             .WithMessage(LocalizedStrings::Menu_Exit)
                                             .WithResponse1Text(LocalizedStrings::Notifications_Yes)
                                             .WithResponder1([self] {
                                                 if (self) self->Quitbox_Yes();
                                             })
                                             .WithResponse2Text(LocalizedStrings::Notifications_No)
                                             .WithResponder2([self] {
                                                 if (self) self->Quitbox_No();
                                             })
                                             .WithImmediate(true)
                                             .WithTimeout(0)));
    // Pushed for the time of the question. Quitbox_Yes and Quitbox_No each take it off with one
    // Pop, so push and pops must be changed together.
    if (UIStack::exists()) UIStack::instance()->PushBlank(true, 0.5f);
}

void BackAndClose::Quitbox_Yes() {
    // The blank pane and the question are cleared before the quit function is called, so shutdown
    // does not start with them still in place. With no function stored, a yes just closes the
    // question.
    if (UIStack::exists()) UIStack::instance()->Pop();
    m_notification = nullptr;
    auto* slot = Engine::Runtime::Get().FindService<QuitSinkSlot>();
    if (slot && slot->quit) slot->quit();
}

void BackAndClose::Quitbox_No() {
    if (UIStack::exists()) UIStack::instance()->Pop();
    m_notification = nullptr;
}

}  // namespace Zorvik
