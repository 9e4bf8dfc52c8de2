/*
 * Sets up a message box, shows the answer bubbles its button set calls for, and passes the answer
 * to whoever polls the shared state. Init lays out content and bubbles and raises the waiting
 * flag; a bubble's action leads through ButtonPressed, which records the answer, to
 * OnBecomeDestroyed, which runs the destroy action and removes the box. OnDestroy covers a box
 * whose object goes without that path. The state belongs to the runtime and not to a box, so the
 * latest Init overwrites what an earlier box left there.
 */
#include "ui/panes/VRBox.h"

#include "facts/MenuSources.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VRBox, "Zorvik.VRBox");

namespace Zorvik {

namespace {
// The OK answer sits lower than the others.
constexpr float kOKButtonY = -30;
// Answer rows of two and three bubbles.
constexpr float kPairOffsetX = 60;
// The outer bubbles of a row of three stand at -120 and 120 with the middle one at 0; a pair
// stands at -60 and 60.
constexpr float kTripleOffsetX = 120;
}  // namespace

// The strings are the registered names and need not match the members: m_box is registered as
// "box". State that Init sets up afresh, such as activeContents and actionDestroyed, is not
// registered.
void VRBox::RegisterFields(Engine::ComponentFields<VRBox>& f) {
    f.Add("bubbleUI", &VRBox::bubbleUI);
    f.Add("nextButton", &VRBox::nextButton);
    f.Add("skipButton", &VRBox::skipButton);
    f.Add("noButton", &VRBox::noButton);
    f.Add("yesButton", &VRBox::yesButton);
    f.Add("cancelButton", &VRBox::cancelButton);
    f.Add("OKButton", &VRBox::OKButton);
    f.Add("continueButton", &VRBox::continueButton);
    f.Add("quitButton", &VRBox::quitButton);
    f.Add("box", &VRBox::m_box);
    f.Add("objects", &VRBox::objects);
    f.Add("enabledContentIndex", &VRBox::enabledContentIndex);
    f.Add("m_defaultText", &VRBox::m_defaultText);
    f.Add("positionInFrontOfAvatar", &VRBox::positionInFrontOfAvatar);
    f.Add("buttonY", &VRBox::buttonY);
    f.Add("buttonHeight", &VRBox::buttonHeight);
    f.Add("buttonSize", &VRBox::buttonSize);
    f.Add("buttonSizeLong", &VRBox::buttonSizeLong);
    f.Add("downloadIconObject", &VRBox::downloadIconObject);
    f.Add("mask", &VRBox::mask);
    f.Add("image", &VRBox::image);
}

// Held as a service of the runtime, so the static getters and every box of that runtime read the
// same state.
VRBox::ClassState& VRBox::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

bool VRBox::waitingForButton() { return Class().waitingForButton; }

DialogButtons VRBox::buttonPressed() { return Class().buttonPressed; }

BubbleNode2* VRBox::box() const {
    if (m_box) return m_box.get();
    return gameObject() ? gameObject()->GetComponent<BubbleNode2>() : nullptr;
}

// Takes a single button, so the combined sets yesNo and yesNoCancel give null. The lookup goes by
// bubble, not by reported answer: the skip, continue and quit bubbles all report next, yet next
// finds nextButton here.
BubbleNode2* VRBox::AnswerBubble(DialogButtons button) const {
    switch (button) {
        case DialogButtons::next: return nextButton.get();
        case DialogButtons::skip: return skipButton.get();
        case DialogButtons::no: return noButton.get();
        case DialogButtons::yes: return yesButton.get();
        case DialogButtons::cancel: return cancelButton.get();
        case DialogButtons::OK: return OKButton.get();
        case DialogButtons::continu: return continueButton.get();
        case DialogButtons::quit: return quitButton.get();
        default: return nullptr;
    }
}

void VRBox::Init(const Engine::Vector2& position, const Engine::Vector2& size, DialogButtons buttons, int contentIndex,
                 bool autoPosition) {
    transform()->SetLocalRotation(Engine::Quaternion::identity);
    enabledContentIndex = contentIndex;
    gameObject()->SetActive(true);
    if (BubbleNode2* frame = box()) {
        frame->InitIsolated(BubbleType::Note, position, size);
        frame->SetLabelText("");
    }

    // Content: the plain text, one of the objects, or (an index past the list) nothing.
    for (const auto& content : objects)
        if (content) content->SetActive(false);
    activeContents = {};
    activeContentsText = {};
    // The plain text needs exactly -1. With two objects, index 1 shows the second, while 2 or -2
    // shows neither an object nor the text.
    if (m_defaultText) m_defaultText->gameObject()->SetActive(contentIndex == -1);
    if (contentIndex >= 0 && contentIndex < static_cast<int>(objects.size()) && objects[contentIndex]) {
        Engine::GameObject* shown = objects[contentIndex].get();
        shown->SetActive(true);
        activeContents = Engine::Ref<Engine::GameObject>(shown);
        activeContentsText = Engine::Ref<Engine::RichTextLabel>(shown->GetComponentInChildren<Engine::RichTextLabel>(true));
    }

    const auto show = [](const Engine::Ref<BubbleNode2>& bubble, bool shown) {
        if (bubble) bubble->gameObject()->SetActive(shown);
    };
    using B = DialogButtons;
    // Each bubble is switched on or off explicitly, so a box set up a second time does not keep
    // bubbles of its former button set.
    show(nextButton, buttons == B::next);
    show(yesButton, buttons == B::yesNo || buttons == B::yesNoCancel);
    show(noButton, buttons == B::yesNo || buttons == B::yesNoCancel);
    show(cancelButton, buttons == B::yesNoCancel);
    show(skipButton, buttons == B::skip);
    show(continueButton, buttons == B::continu);
    show(OKButton, buttons == B::OK);
    show(quitButton, buttons == B::quit);

    if (positionInFrontOfAvatar) positionInFrontOfAvatar->SetEnabled(autoPosition);

    // Places the visible bubbles and binds the answer each one reports. Yes is on the left and no
    // to its right; in the row of three, no moves to the middle and cancel takes the right end.
    switch (buttons) {
        case B::next: LayOutAnswer(nextButton.get(), BubbleType::Forward, {0, buttonY}, buttonSize, B::next, false); break;
        case B::yesNo:
            LayOutAnswer(noButton.get(), BubbleType::Select, {kPairOffsetX, buttonY}, buttonSize, B::no, false);
            LayOutAnswer(yesButton.get(), BubbleType::Select, {-kPairOffsetX, buttonY}, buttonSize, B::yes, false);
            break;
        case B::yesNoCancel:
            // The one answer laid out with the contract sound on.
            LayOutAnswer(noButton.get(), BubbleType::Select, {0, buttonY}, buttonSize, B::no, true);
            LayOutAnswer(yesButton.get(), BubbleType::Select, {-kTripleOffsetX, buttonY}, buttonSize, B::yes, false);
            LayOutAnswer(cancelButton.get(), BubbleType::Select, {kTripleOffsetX, buttonY}, buttonSize, B::cancel,
                         false);
            break;
        // Reports next and not skip, as continue and quit do below, so a caller that polls
        // buttonPressed cannot tell these four sets apart by the answer.
        case B::skip: LayOutAnswer(skipButton.get(), BubbleType::Forward, {0, buttonY}, buttonSize, B::next, false); break;
        case B::continu:
            LayOutAnswer(continueButton.get(), BubbleType::Forward, {0, buttonY}, buttonSizeLong, B::next, false);
            break;
        case B::OK: LayOutAnswer(OKButton.get(), BubbleType::Select, {0, kOKButtonY}, buttonSize, B::OK, false); break;
        case B::quit: LayOutAnswer(quitButton.get(), BubbleType::Forward, {0, buttonY}, buttonSize, B::next, false); break;
        // Other values, such as none, show no bubble, so such a box has to be taken down by code.
        default: break;
    }

    ClassState& c = Class();
    c.waitingForButton = true;
    // A new box has no answer yet: a box that goes unanswered must not pass on an older one.
    c.buttonPressed = B::none;
    c.waitingBox = this;
    // Clears any earlier action, so SetActionOnDestroyed has to be called after Init or its action
    // is lost.
    actionDestroyed = nullptr;
    // Lets the same object serve again; while this is set, presses and destroy calls are ignored.
    m_destroying = false;
}

void VRBox::LayOutAnswer(BubbleNode2* bubble, BubbleType type, const Engine::Vector2& position,
                         const Engine::Vector2& size, DialogButtons answer, bool contractSound) {
    if (!bubble) return;
    bubble->InitIsolated(type, position, size);
    // The bubble's action may outlive the box, so it holds a Ref and checks it before reporting
    // the answer.
    Engine::Ref<VRBox> self(this);
    bubble->SetAction([self, answer, contractSound](BubbleNode2*) {
        // Played before the answer is reported, because ButtonPressed takes the box down.
        if (contractSound && UISFX::exists()) MenuSources::Play(UISFX::instance()->bubbleContract);
        if (self) self->ButtonPressed(answer);
    });
}

// Switches the box to its plain text whatever Init chose: the alternative content is hidden and
// the index returns to -1. Without a default text label the box ends up with no content shown.
void VRBox::SetText(const std::string& text) {
    if (enabledContentIndex >= 0 && enabledContentIndex < static_cast<int>(objects.size()) &&
        objects[enabledContentIndex])
        objects[enabledContentIndex]->SetActive(false);
    enabledContentIndex = -1;
    activeContents = {};
    activeContentsText = {};
    if (m_defaultText) {
        m_defaultText->gameObject()->SetActive(true);
        m_defaultText->SetText(text);
    }
}

void VRBox::ButtonPressed(DialogButtons button) {
    // The first answer stands: a press on another bubble while the box is going changes nothing.
    if (m_destroying) return;
    ClassState& c = Class();
    // Stored before OnBecomeDestroyed, so the destroy action can already read the answer.
    c.buttonPressed = button;
    c.waitingForButton = false;
    OnBecomeDestroyed();
}

void VRBox::OnBecomeDestroyed() {
    // A box goes once: a second call (its menu clearing it in the frame of the answer) does nothing.
    if (m_destroying) return;
    // Set before the action runs, so an action that destroys the box again returns at once instead
    // of recursing.
    m_destroying = true;
    if (actionDestroyed) {
        // Moved out first, so an action that sets or clears actionDestroyed does not destroy the
        // function it is running in.
        BubbleNode2::Action action = std::move(actionDestroyed);
        action(nullptr);
    }
    if (bubbleUI) bubbleUI->RemoveWidget(this);
    ClassState& c = Class();
    c.waitingForButton = false;
    // The shared state must not keep a pointer to a box that is going; a newer box's pointer is
    // left in place.
    if (c.waitingBox == this) c.waitingBox = nullptr;
    if (gameObject()) Engine::Object::Destroy(gameObject());
}

// Also reached after OnBecomeDestroyed has destroyed the object, where m_destroying ends it at
// once. On the unanswered path the destroy action is not run.
void VRBox::OnDestroy() {
    // Gone with its menu or scene, unanswered: whoever waits on it is let go.
    if (m_destroying) return;
    m_destroying = true;
    // The runtime or its state may already be gone at this point, so both are looked up and
    // tested, unlike in Class().
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        if (auto* c = runtime->FindService<ClassState>(); c && c->waitingBox == this) {
            // Done only by the box that raised the flag last; an older box going with its scene
            // must not release those who wait on a newer one.
            c->waitingForButton = false;
            c->waitingBox = nullptr;
        }
    if (bubbleUI) bubbleUI->RemoveWidget(this);
}

}  // namespace Zorvik
