/*
 * Runs a modal dialog that shows a message or a picture with up to three buttons and reports one
 * answer. The three InitAs methods all go through Init, which opens the pane (on the UIStack,
 * through its own UIPaneAnimator, or by plain activation), then fills in text, picture and
 * buttons. A press and a timer that has run out both end in ButtonPressed, which records the
 * button, closes the dialog and only then runs the callback. m_closed guards every way out, so a
 * dialog closes once, and its object is destroyed a little later. The last button pressed is also
 * kept in a state shared by all dialogs.
 */
#include "ui/panes/DialogBox.h"

#include <algorithm>
#include <utility>

#include "facts/MenuSources.h"
#include "foundation/RectTransformExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/MeshCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "ui/InViewPane.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "xr/placement/MagicWindowSwitch.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DialogBox, "Zorvik.DialogBox");

namespace Zorvik {

namespace {

// A placed dialog layer (one carrying the panes' placement, before its
// user) backs its dialogs with its collider only while one of them is open:
// with none open a pointer's ray goes through to what stands beyond.
void BoundsFollowDialogs(const Engine::Transform* dialog) {
    // The search starts at the parent, so a NodeUI on the dialog's own object is not mistaken for
    // the layer.
    NodeUI* layer = dialog && dialog->parent() ? dialog->parent()->gameObject()->GetComponentInParent<NodeUI>() : nullptr;
    if (!layer || !layer->mesh || !layer->GetComponent<InViewPane>()) return;
    bool open = false;
    // Each dialog is asked whether it is open, since a closed one stays a child of the layer until
    // its delayed destruction.
    for (const DialogBox* d : layer->GetComponentsInChildren<DialogBox>(true)) open = open || d->isOpen();
    Engine::GameObject* bounds = layer->mesh->gameObject();
    if (bounds->activeSelf() != open) bounds->SetActive(open);
}

}  // namespace

namespace {
// The closed dialog's object stays this long for its close animation.
constexpr double kDestroyDelay_s = 1.0;
// Width added to a button label's preferred width.
constexpr float kLabelMargin = 30;
// The floor for the width all buttons of a row share: a label 50 wide asks for 80 and gets 90, one
// 100 wide gets 130.
constexpr float kMinButtonWidth = 90;
constexpr float kPictureYesNoY = 50;
constexpr int kButtonsBottomPadding = 28;
}  // namespace

// The quoted keys are separate from the C++ names: when a member is renamed, its key has to stay
// for data stored under it to be found.
void DialogBox::RegisterFields(Engine::ComponentFields<DialogBox>& f) {
    f.Add("m_text", &DialogBox::m_text);
    f.Add("m_frame", &DialogBox::m_frame);
    f.Add("positionInFrontOfAvatar", &DialogBox::positionInFrontOfAvatar);
    f.Add("dialogImage", &DialogBox::dialogImage);
    f.Add("m_dialogFrame", &DialogBox::m_dialogFrame);
    f.Add("m_toolTipFrame", &DialogBox::m_toolTipFrame);
    f.Add("nextEnum", &DialogBox::nextEnum);
    f.Add("yesEnum", &DialogBox::yesEnum);
    f.Add("noEnum", &DialogBox::noEnum);
    f.Add("cancelEnum", &DialogBox::cancelEnum);
    f.Add("skipEnum", &DialogBox::skipEnum);
    f.Add("continueEnum", &DialogBox::continueEnum);
    f.Add("OKEnum", &DialogBox::OKEnum);
    f.Add("quitEnum", &DialogBox::quitEnum);
    f.Add("acceptEnum", &DialogBox::acceptEnum);
    f.Add("declineEnum", &DialogBox::declineEnum);
    f.Add("buttonParent", &DialogBox::buttonParent);
    f.Add("buttonLeft", &DialogBox::buttonLeft);
    f.Add("buttonMiddle", &DialogBox::buttonMiddle);
    f.Add("buttonRight", &DialogBox::buttonRight);
    f.Add("interbuttonSpace", &DialogBox::interbuttonSpace);
}

DialogBox::ClassState& DialogBox::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

// Speaks for all dialogs, not one: Init of any dialog sets it back to none, so read it before
// another dialog opens.
DialogBox::Buttons DialogBox::m_lastButtonPressed() { return Class().lastButtonPressed; }

void DialogBox::InitAsDialog(const std::string& text, Buttons buttons, Callback callback, bool stacked,
                             Buttons callbackButton, const AnalyticsOverrides& overrides) {
    Init(text, buttons, std::move(callback), stacked, callbackButton, nullptr, overrides);
    if (m_frame) m_frame->sprite = m_dialogFrame;
}

void DialogBox::InitAsTooltip(const std::string& text, Buttons buttons, Callback callback, bool stacked,
                              Buttons callbackButton, const AnalyticsOverrides& overrides) {
    Init(text, buttons, std::move(callback), stacked, callbackButton, nullptr, overrides);
    // Goes to the middle bubble whatever buttons were asked for; single-button sets are the ones
    // that show it.
    if (buttonMiddle && buttonMiddle->bubble) buttonMiddle->bubble->ManualSetImage(m_toolTipFrame);
    if (m_frame) m_frame->sprite = m_toolTipFrame;
}

void DialogBox::InitAsImage(const std::shared_ptr<Engine::Sprite>& sprite, Buttons buttons, Callback callback,
                            bool stacked, Buttons callbackButton, const AnalyticsOverrides& overrides) {
    // The empty text makes SetText switch the text object off, which leaves the picture and the
    // buttons.
    Init(std::string(), buttons, std::move(callback), stacked, callbackButton, sprite, overrides);
    if (auto* layout = Layout()) layout->spacing = static_cast<float>(BUTTON_SPACING);
    // Only the Image component is disabled; the frame's object stays active, and with it the
    // layout group that Layout() finds there.
    if (m_frame) m_frame->SetEnabled(false);
}

void DialogBox::Init(const std::string& text, Buttons buttons, Callback callback, bool stacked, Buttons callbackButton,
                     const std::shared_ptr<Engine::Sprite>& sprite, const AnalyticsOverrides& overrides) {
    // Set before the pane opens, because isOpen and OnDisable both read these flags, and opening
    // can already lead to them.
    m_setUp = true;
    m_closed = false;
    m_overrides = overrides;
    m_stackUI = stacked;
    if (stacked) {
        if (UIStack::exists())
            UIStack::instance()->Push(gameObject());
        else
            gameObject()->SetActive(true);
    } else {
        // Looked up only for a dialog off the stack. SetAlpha, GetCanvasGroup and the pause in
        // TimerTask depend on this reference.
        m_paneAnimator = Engine::Ref<UIPaneAnimator>(gameObject()->GetComponent<UIPaneAnimator>());
        if (m_paneAnimator) {
            m_paneAnimator->m_autoBackCloseButtons = false;
            m_paneAnimator->Open();
        } else {
            gameObject()->SetActive(true);
        }
    }
    // Raising and lowering the draw order makes the canvas sort again.
    if (auto* canvas = gameObject()->GetComponentInParent<Engine::Canvas>(true)) {
        ++canvas->sortingOrder;
        --canvas->sortingOrder;
        // The canvas laid out for the view in force and placed where the
        // head is now: a switch into AR announces the phone's view only once
        // its start-up is over, and the start-up's own dialogs open before
        // that; a layer made before the head stood at the world's origin
        // until the avatar first moved.
        if (auto* view = canvas->GetComponent<MagicWindowSwitch>()) view->SetViewMode();
        if (auto* place = canvas->GetComponent<PositionInFrontOfAvatar>()) place->DoUpdate();
    }
    // Must follow the opening above: for a stacked dialog isOpen asks the UIStack, which holds the
    // pane only after Push.
    BoundsFollowDialogs(transform());
    SetText(text);
    if (dialogImage) {
        if (sprite) {
            dialogImage->sprite = sprite;
            dialogImage->preserveAspect = true;
        }
        dialogImage->gameObject()->SetActive(static_cast<bool>(sprite));
    }
    m_callback = std::move(callback);
    m_callbackButton = callbackButton;
    // Cleared so that nobody takes the answer to an earlier question for the answer to this one.
    m_buttonPressed = Buttons::none;
    Class().lastButtonPressed = Buttons::none;
    m_shown.clear();
    // A single answer sits in the middle, a pair left and right, and three fill the row. The
    // values in the last group show no button, so such a dialog ends by timer, by Close or
    // ForceClose, or by leaving the stack.
    switch (buttons) {
        case Buttons::next:
        case Buttons::skip:
        case Buttons::continu:
        case Buttons::OK:
        case Buttons::quit:
            SetButtons(nullptr, Buttons::none, buttonMiddle, buttons, nullptr, Buttons::none, std::nullopt);
            break;
        case Buttons::yesNo:
            SetButtons(buttonLeft, Buttons::yes, nullptr, Buttons::none, buttonRight, Buttons::no,
                       sprite ? std::optional<float>(kPictureYesNoY) : std::nullopt);
            break;
        case Buttons::yesNoCancel:
            SetButtons(buttonLeft, Buttons::yes, buttonMiddle, Buttons::no, buttonRight, Buttons::cancel,
                       std::nullopt);
            break;
        case Buttons::acceptDecline:
            SetButtons(buttonLeft, Buttons::accept, nullptr, Buttons::none, buttonRight, Buttons::decline,
                       std::nullopt);
            break;
        case Buttons::none:
        case Buttons::yes:
        case Buttons::no:
        case Buttons::cancel:
        case Buttons::accept:
        case Buttons::decline: break;
    }
    transform()->SetLocalRotation(Engine::Quaternion::identity);
    ApplyPaneScale();
}

void DialogBox::ApplyPaneScale() {
    if (!positionInFrontOfAvatar) return;
    const float s = positionInFrontOfAvatar->controlZOffset / 1.6f;
    transform()->SetLocalScale(Engine::Vector3(s, s, s));
}

// Returns a reference, so the fallback is a static empty string that outlives the call.
const std::string& DialogBox::TermOf(Buttons button) const {
    switch (button) {
        case Buttons::next: return nextEnum;
        case Buttons::yes: return yesEnum;
        case Buttons::no: return noEnum;
        case Buttons::cancel: return cancelEnum;
        case Buttons::skip: return skipEnum;
        case Buttons::continu: return continueEnum;
        case Buttons::OK: return OKEnum;
        case Buttons::quit: return quitEnum;
        case Buttons::accept: return acceptEnum;
        case Buttons::decline: return declineEnum;
        default: break;
    }
    static const std::string none;
    return none;
}

// Works in two passes: InitButton first raises maxWidth to the widest label, then
// SetButtonPositions gives every button that width. maxWidth restarts at the minimum, so an
// earlier, wider set has no effect. Bubbles passed as null are left as they are, not hidden.
void DialogBox::SetButtons(BubbleNode2* left, Buttons leftButton, BubbleNode2* middle, Buttons middleButton,
                           BubbleNode2* right, Buttons rightButton, std::optional<float> yOverride) {
    maxWidth = kMinButtonWidth;
    if (left) InitButton(left, leftButton);
    if (middle) InitButton(middle, middleButton);
    if (right) InitButton(right, rightButton);
    SetButtonPositions(left, middle, right, yOverride);
    if (auto* layout = Layout()) layout->padding.bottom = kButtonsBottomPadding;
}

void DialogBox::InitButton(BubbleNode2* bubble, Buttons button) {
    bubble->gameObject()->SetActive(true);
    // The action holds a Ref and tests it at each press, because the dialog may have been
    // destroyed by then.
    Engine::Ref<DialogBox> self(this);
    bubble->SetAction([self, button](BubbleNode2*) {
        if (self) self->ButtonPressed(button);
    });
    m_shown.emplace_back(button, Engine::Ref<BubbleNode2>(bubble));
    // The first override for this button wins; without one the bubble keeps the analytics name it
    // has.
    if (m_overrides)
        for (const auto& o : *m_overrides)
            if (o.Button == button) {
                bubble->AnalyticsNameOverride = o.AnalyticsOverrideName;
                break;
            }
    auto* label = bubble->gameObject()->GetComponentInChildren<Engine::RichTextLabel>(true);
    // A bubble without a label still works: its action and its entry in m_shown are already set,
    // it just adds nothing to the width.
    if (!label) return;
    const std::string& term = TermOf(button);
    // A term without a translation is shown as it is, so the button never comes out blank for lack
    // of one.
    label->SetText(LocalString::Get(term).value_or(term));
    // The mesh is rebuilt now so that the preferred width read next belongs to the new text.
    label->ForceMeshUpdate();
    maxWidth = std::max(maxWidth, label->preferredWidth() + kLabelMargin);
}

// Sets out the row around x = 0. With width 90 and spacing 10, three buttons have their centres at
// -100, 0 and 100, with gaps of 10; two have theirs at -55 and 55, with a gap of 20. Only the
// outer buttons are moved; the middle one keeps its place, even with yOverride.
void DialogBox::SetButtonPositions(BubbleNode2* left, BubbleNode2* middle, BubbleNode2* right,
                                   std::optional<float> yOverride) {
    float y = 0;
    float z = 0;
    // The middle button gives the row its height and depth even when it is not shown itself.
    if (buttonMiddle) {
        y = buttonMiddle->GetPos().y;
        z = buttonMiddle->GetZ();
    }
    const float s = interbuttonSpace;
    const float w = maxWidth;
    const bool three = left && middle && right;
    const float side = three ? w + s : w / 2 + s;
    auto place = [&](BubbleNode2* bubble, float x) {
        const float at = yOverride.value_or(y);
        bubble->SetPos(Engine::Vector2(x, at));
        bubble->SetZ(z);
        if (yOverride) bubble->OverridePosition = true;
    };
    if (left) place(left, -side);
    if (right) place(right, side);
    for (BubbleNode2* bubble : {left, middle, right}) {
        if (!bubble) continue;
        if (bubble->scaler) RectTransformExt::SetWidth(bubble->scaler.get(), w);
        // Comes last, when the bubble's position and width are final.
        bubble->InitIsolateAtCurrent(BubbleType::Forward);
    }
}

// Looked up on the frame's object at first use and then kept. Null without a frame or a layout
// group there, so callers must check.
Engine::VerticalLayoutGroup* DialogBox::Layout() {
    if (!verticalLayoutGroup && m_frame)
        verticalLayoutGroup =
            Engine::Ref<Engine::VerticalLayoutGroup>(m_frame->gameObject()->GetComponent<Engine::VerticalLayoutGroup>());
    return verticalLayoutGroup.get();
}

// Starts the countdown afresh; a running one is stopped first, so two never count together. Call
// it after Init has shown the dialog, as a hidden one starts no countdown.
void DialogBox::SetTimer(float seconds, Buttons timeoutButton) {
    totalTime = timeLeft = seconds;
    if (m_timer) StopCoroutine(m_timer);
    if (!gameObject()->activeInHierarchy()) {
        // Nothing runs on a hidden dialog; report at once what the time-out would.
        if (seconds <= 0) ButtonPressed(timeoutButton);
        return;
    }
    m_timeoutButton = timeoutButton;
    m_timer = StartCoroutine(TimerTask());
}

// Checks before it subtracts, so the time-out is reported one frame after the time is used up:
// with 1 s left and frames of 0.5 s, two passes bring it to 0 and the third presses the button.
Engine::Coroutine DialogBox::TimerTask() {
    while (true) {
        if (timeLeft <= 0) {
            ButtonPressed(m_timeoutButton);
            co_return;
        }
        // Time stands still while the pane animator has the UI disabled, when ButtonPressed would
        // turn a press away too.
        if (!(m_paneAnimator && m_paneAnimator->disableUI())) timeLeft -= static_cast<float>(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
}

// Replaces callback and filter together. With the filter at none every button is reported,
// otherwise only the one named.
void DialogBox::SetAction(Callback callback, Buttons filter) {
    m_callback = std::move(callback);
    m_callbackButton = filter;
}

// A missing translation becomes an empty text, which hides the text object.
void DialogBox::SetText(LocalizedStrings id) { SetText(LocalString::Get(id).value_or(std::string())); }

void DialogBox::SetText(const std::string& text) {
    if (!m_text) return;
    m_text->SetText(text);
    m_text->gameObject()->SetActive(!text.empty());
}

std::string DialogBox::text() const { return m_text ? m_text->text : std::string(); }

void DialogBox::SetYOffset(float stereo, float phoneView) {
    if (positionInFrontOfAvatar) positionInFrontOfAvatar->SetYOffset(stereo, phoneView);
}

void DialogBox::SetZOffset(float z) {
    if (!positionInFrontOfAvatar) return;
    positionInFrontOfAvatar->SetZOffset(z);
    // The scale derives from the offset, so it is worked out again.
    ApplyPaneScale();
}

// Fixes place and size by hand instead of by layout. Only x and y of the size are used.
void DialogBox::SetPosSize(const Engine::Vector3& position, const Engine::Vector3& size) {
    // The fitters and the layout group go off first; left on, they would overwrite the sizes and
    // positions set below at the next layout pass.
    for (auto* fitter : gameObject()->GetComponentsInChildren<Engine::ContentSizeFitter>(true)) fitter->SetEnabled(false);
    if (auto* layout = gameObject()->GetComponentInChildren<Engine::VerticalLayoutGroup>(true)) layout->SetEnabled(false);
    if (buttonParent)
        if (auto* rect = buttonParent->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchorMin(Engine::Vector2(0.5f, 0));
            rect->SetAnchorMax(Engine::Vector2(0.5f, 0));
        }
    transform()->SetLocalPosition(position);
    if (positionInFrontOfAvatar)
        if (auto* rect = positionInFrontOfAvatar->gameObject()->GetComponent<Engine::RectTransform>()) {
            rect->SetSizeDelta(Engine::Vector2(size.x, size.y));
            rect->transform()->SetLocalPosition(Engine::Vector3());
        }
    if (m_text)
        if (auto* rect = m_text->gameObject()->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchorMin(Engine::Vector2(0.5f, 0.5f));
            rect->SetAnchorMax(Engine::Vector2(0.5f, 0.5f));
            rect->SetSizeDelta(Engine::Vector2(size.x, size.y));
            rect->transform()->SetLocalPosition(Engine::Vector3());
        }
    // Puts the button row 30 above the lower edge of a panel centred on the origin: a height of
    // 200 gives y = -70.
    if (buttonParent) buttonParent->transform()->SetLocalPosition(Engine::Vector3(0, 30 - size.y / 2, -6));
}

// With fit the width is set exactly; without it the dialog can only grow: at 300 wide, a request
// for 200 changes nothing unless fit is set. The placed panel's rect is preferred, the dialog's
// own is the fallback.
void DialogBox::SetMinWidth(float width, bool fit) {
    Engine::RectTransform* rect = nullptr;
    if (positionInFrontOfAvatar) rect = positionInFrontOfAvatar->gameObject()->GetComponent<Engine::RectTransform>();
    if (!rect) rect = gameObject()->GetComponent<Engine::RectTransform>();
    if (!rect) return;
    const float current = RectTransformExt::GetWidth(rect);
    if (fit || current < width) RectTransformExt::SetWidth(rect, width);
}

void DialogBox::SetLayoutSpacing(float spacing) {
    if (auto* layout = Layout()) layout->spacing = spacing;
}

void DialogBox::ButtonPressed(Buttons button) {
    // Reported once: a second press during the close animation would close another pane.
    if (m_closed) return;
    // A press while the UI is disabled is dropped whole: nothing is recorded and the dialog stays
    // open.
    if (auto* animator = gameObject()->GetComponent<UIPaneAnimator>(); animator && animator->disableUI()) return;
    m_buttonPressed = button;
    Class().lastButtonPressed = button;
    // Closing comes before the callback, so the callback finds this dialog closed and can open the
    // next one.
    Close();
    if (!m_callback) return;
    // The filter holds back only the report: with a filter of yes, pressing no still closes the
    // dialog.
    if (m_callbackButton != Buttons::none && m_callbackButton != button) return;
    // The callback may show another dialog: run a copy.
    Callback callback = m_callback;
    callback(button);
}

void DialogBox::Close() {
    if (m_timer) StopCoroutine(m_timer);
    m_timer = {};
    if (m_closed) return;
    // Set before the steps below: BoundsFollowDialogs must already count this dialog as closed,
    // and an OnDisable caused by hiding the object must not close it a second time.
    m_closed = true;
    BoundsFollowDialogs(transform());
    if (m_stackUI) {
        // Only this dialog's own pane: another screen's pane above it stays.
        if (!UIStack::exists() || !UIStack::instance()->Remove(gameObject())) gameObject()->SetActive(false);
    } else if (m_paneAnimator) {
        m_paneAnimator->Close();
    } else {
        gameObject()->SetActive(false);
    }
    Engine::Object::Destroy(gameObject(), kDestroyDelay_s);
}

// Closes without a press and reports OK to the callback whatever the filter says. The recorded
// buttons are not changed, so m_buttonPressed does not show this OK.
void DialogBox::ForceClose() {
    if (m_closed) return;
    Close();
    if (m_callback) {
        Callback callback = m_callback;
        callback(Buttons::OK);
    }
}

// A stacked dialog is open as long as the UIStack holds it, even if it is hidden there; one off
// the stack is open from Init until it closes.
bool DialogBox::isOpen() const {
    if (!m_setUp || m_closed || IsDestroyed()) return false;
    if (m_stackUI && UIStack::exists()) return UIStack::instance()->Contains(gameObject());
    return true;
}

void DialogBox::OnDisable() {
    // Taken off the pane stack without a report (the back control, the
    // system menu closing): closed, and gone a second later like any other.
    if (!m_setUp || m_closed || !m_stackUI || !UIStack::exists()) return;
    // Being disabled does not prove removal: the stack may be reordering its panes, or still hold
    // this one while it is hidden.
    if (UIStack::instance()->reordering() || UIStack::instance()->Contains(gameObject())) return;
    m_closed = true;
    BoundsFollowDialogs(transform());
    Engine::Object::Destroy(gameObject(), kDestroyDelay_s);
}

// Works only for a dialog off the stack that has an animator with an alpha canvas; otherwise it
// does nothing.
void DialogBox::SetAlpha(float alpha) {
    if (m_stackUI || !m_paneAnimator || !m_paneAnimator->m_alphaCanvas) return;
    m_paneAnimator->m_alphaCanvas->alpha = alpha;
}

Engine::CanvasGroup* DialogBox::GetCanvasGroup() const {
    return m_paneAnimator ? m_paneAnimator->m_alphaCanvas.get() : nullptr;
}

// Stops the countdown so that no time-out is reported while the application shuts down.
void DialogBox::OnAppQuit() {
    if (m_timer) StopCoroutine(m_timer);
    m_timer = {};
}

// Finds only buttons the latest Init put up; null for any other.
BubbleNode2* DialogBox::ButtonBubble(Buttons button) const {
    for (const auto& [value, bubble] : m_shown)
        if (value == button) return bubble.get();
    return nullptr;
}

NodeUI* DialogBox::ui() { return MenuSources::ModalDialogueBubbles(); }

}  // namespace Zorvik
