/*
 * Carries one pooled notification from its texts and callbacks through display and answer to its
 * return to the pool. onShow makes the object visible and fades the label in; ShowResponses arms
 * the bubbles, whose presses arrive in Chosen; FadeOutAndDestroy fades the label out and hands the
 * object to Notifications. Both fades share m_fade, so starting one stops the other. As the object
 * is reused, ResetForPool has to clear the answer state and callbacks between showings.
 */
#include "ui/panes/Notification.h"

#include <algorithm>
#include <exception>

#include "facts/MenuSources.h"
#include "foundation/Ease.h"
#include "foundation/RectTransformExt.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/placement/MagicWindowSwitch.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Notification, "Zorvik.Notification",
                          Engine::Field("text", &Zorvik::Notification::text),
                          Engine::Field("displayTimeout", &Zorvik::Notification::displayTimeout),
                          Engine::Field("boxTransform", &Zorvik::Notification::boxTransform),
                          Engine::Field("canvas", &Zorvik::Notification::canvas),
                          Engine::Field("response1", &Zorvik::Notification::response1),
                          Engine::Field("response2", &Zorvik::Notification::response2),
                          Engine::Field("response1Text", &Zorvik::Notification::response1Text),
                          Engine::Field("response2Text", &Zorvik::Notification::response2Text),
                          Engine::Field("background", &Zorvik::Notification::background),
                          Engine::Field("MagicWindowSwitch", &Zorvik::Notification::MagicWindowSwitch),
                          Engine::Field("monoPosWithUI", &Zorvik::Notification::monoPosWithUI),
                          Engine::Field("m_responseTemplate", &Zorvik::Notification::m_responseTemplate));

namespace Zorvik {

namespace {

// A string of blanks gives an empty one. For "  ab " first is 2 and last is 3, so two characters
// are kept.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

void ShowObject(Engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

void Notification::Awake() {
    // The canvas is looked up before the bubbles are cloned, because CloneResponse puts them under
    // it and uses this object's own transform only when there is none.
    if (!canvas && transform()->childCount() > 0)
        canvas = Engine::Ref<Engine::Canvas>(transform()->GetChild(0)->gameObject()->GetComponent<Engine::Canvas>());
    if (!response1) response1 = Engine::Ref<BubbleNode2>(CloneResponse("Response1"));
    if (!response2) response2 = Engine::Ref<BubbleNode2>(CloneResponse("Response2"));
    HideResponses();
}

BubbleNode2* Notification::CloneResponse(const char* name) {
    if (!m_responseTemplate) return nullptr;
    Engine::Transform* parent = canvas ? canvas->transform() : transform();
    Engine::GameObject* obj = SceneObjectExt::CloneTemplate(m_responseTemplate, parent, name, false);
    return obj ? obj->GetComponent<BubbleNode2>() : nullptr;
}

void Notification::BeginShowing(std::uint64_t showing) { m_showing = showing; }

// Dropping the callbacks also releases whatever they captured.
void Notification::ResetForPool() {
    m_requiresResponse = false;
    m_hasResponded = false;
    m_response1Func = nullptr;
    m_response2Func = nullptr;
    overridesfx.reset();
    immediate = false;
}

std::string Notification::GetText() const { return text ? text->text : std::string(); }

void Notification::SetText(const std::string& prefix, const std::string& suffix) {
    // The label is laid out unrotated.
    Engine::Transform* t = transform();
    const Engine::Quaternion was = t->rotation();
    t->SetRotation(Engine::Quaternion::identity);
    try {
        // Trimming removes the joining blank when one part is empty: "" and "Hello" give "Hello".
        if (text) text->SetText(Trim(prefix + " " + suffix));
    } catch (...) {
        // The rotation is put back on this path too, so a throwing label does not leave the
        // notification turned.
        t->SetRotation(was);
        throw;
    }
    t->SetRotation(was);
}

void Notification::SetResponses(const std::optional<std::string>& text1, const std::optional<std::string>& text2,
                                Responder func1, Responder func2) {
    if (response1Text) response1Text->SetText(text1.value_or(std::string()));
    // A missing second text becomes empty, which ShowResponses takes to mean a single response.
    if (response2Text) response2Text->SetText(text2.value_or(std::string()));
    m_requiresResponse = true;
    // With the line above, this makes AwaitingResponse true from here until an answer or the
    // fade-out.
    m_hasResponded = false;
    m_response1Func = std::move(func1);
    m_response2Func = std::move(func2);
}

void Notification::Chosen(int which) {
    // Once an answer has been taken, further presses on either bubble are ignored.
    if (m_hasResponded) return;
    // The callback may cancel or show notifications: run a copy.
    Responder func = which == 1 ? m_response1Func : m_response2Func;
    if (func) {
        try {
            func();
        } catch (const std::exception& e) {
            // The exception is logged and goes no further, so ResponseReceived still hides the
            // bubbles and records the answer.
            Engine::Debug::LogException(e);
        }
    }
    ResponseReceived();
}

void Notification::ShowResponses() {
    Engine::Debug::Log("ShowREsponses");
    // The second label's text alone decides the layout: "Yes" and "No" give two bubbles side by
    // side, "OK" and an empty text one bubble in the middle.
    const bool two = response2Text && !response2Text->text.empty();
    const Engine::Vector2 size(50, 25);
    auto show = [&](BubbleNode2* b, Engine::Vector2 at, int which) {
        if (!b) return;
        b->gameObject()->SetActive(true);
        b->InitIsolated(BubbleType::Select, at, size);
        // The number is captured by value because the action runs after show has returned.
        b->SetAction([this, which](BubbleNode2*) { Chosen(which); });
    };
    if (two) {
        show(response1.get(), Engine::Vector2(-30.5f, 0), 1);
        show(response2.get(), Engine::Vector2(30, 0), 2);
    } else {
        // The second bubble may still be active from an earlier call with two responses.
        ShowObject(response2.get(), false);
        show(response1.get(), Engine::Vector2(0, 0), 1);
    }
    // Speech selection of the responses: nothing switches speech-to-text on in this build.
    HideBubbleLabels();
}

void Notification::HideBubbleLabels() {
    for (BubbleNode2* b : {response1.get(), response2.get()})
        if (b) b->RemoveLabelText();
}

void Notification::HideResponses() {
    ShowObject(response1.get(), false);
    ShowObject(response2.get(), false);
}

void Notification::ResponseReceived() {
    HideResponses();
    m_hasResponded = true;
}

void Notification::SetHeight(float height) {
    if (boxTransform) RectTransformExt::SetHeight(boxTransform.get(), height);
}

// Only the label's alpha changes; the box and background do not fade with it.
void Notification::SetAlpha(float alpha) {
    if (text) text->color.a = alpha;
}

float Notification::GetAlpha() const { return text ? text->color.a : 0.0f; }

void Notification::ShowBackground() { ShowObject(background.get(), true); }

void Notification::ShowBackground(const Engine::Color& colour) {
    if (background) background->color = colour;
    ShowBackground();
}

void Notification::StartFade(float from, float to) {
    // Two running fades would both write the label's alpha in every frame, so the earlier one is
    // stopped.
    StopCoroutine(m_fade);
    m_fade = StartCoroutine(DoFade(from, to));
}

Engine::Coroutine Notification::DoFade(float from, float to) {
    float t = 0;
    while (true) {
        co_await Engine::WaitForEndOfFrame();
        // Each frame adds its share of the fade time: 0.02 s adds 0.04, so a fade takes about 25
        // such frames. The clamp makes the last step exactly 1, which the equality test below
        // relies on.
        t = std::clamp(t + static_cast<float>(Engine::Time::deltaTime()) / fadeTimeMs, 0.0f, 1.0f);
        SetAlpha(from + (to - from) * Ease::SmoothInOut(t));
        if (t == 1.0f || t == 0.0f) co_return;
    }
}

void Notification::FadeOutAndDestroy() {
    StopCoroutine(m_fade);
    m_fade = StartCoroutine(DoFadeOutAndDestory());
}

Engine::Coroutine Notification::DoFadeOutAndDestory() {
    // From here the notification no longer counts as awaiting a response, though its bubbles stay
    // up until the fade has finished.
    m_requiresResponse = false;
    float t = 0;
    while (true) {
        co_await Engine::WaitForEndOfFrame();
        t = std::clamp(t + static_cast<float>(Engine::Time::deltaTime()) / fadeTimeMs, 0.0f, 1.0f);
        SetAlpha(1 - Ease::SmoothInOut(t));
        // Only a finished fade leaves the loop; a frame in which no time passed just goes round
        // again.
        if (t == 1.0f) break;
    }
    HideResponses();
    // Handing back comes last, so this routine does not touch the object once the pool has it.
    if (Notifications::exists()) Notifications::instance()->Reclaim(this);
}

void Notification::onShow() {
    if (canvas) canvas->SetEnabled(true);
    // Activated before StartFade, so that the fade routine starts on an active object.
    gameObject()->SetActive(true);
    if (overridesfx && MenuSources::exists()) MenuSources::Play(*overridesfx);
    StartFade(0, 1);
    FixMonoPosition();
}

void Notification::onQueueUp() {
    // Only the canvas is switched off; the object's active state is left alone, and onShow turns
    // the canvas on again.
    if (canvas) canvas->SetEnabled(false);
}

void Notification::FixMonoPosition() {
    if (!ZorvikDynamicReality::isMagicWindow() || !MagicWindowSwitch) return;
    // Evaluated on every update because a pane can open or close while the notification is up;
    // without one the offset returns to zero.
    const bool paneOpen = UIStack::exists() && UIStack::instance()->IsActive();
    MagicWindowSwitch->SetMonoPosition(paneOpen ? monoPosWithUI : Engine::Vector3(0, 0, 0));
}

void Notification::Update() { FixMonoPosition(); }

// Stopping the routines keeps a running fade-out from calling Reclaim during shutdown.
void Notification::OnApplicationQuit() { StopAllCoroutines(); }

float Notification::DistanceToLine(const Engine::Vector3& origin, const Engine::Vector3& direction,
                                   const Engine::Vector3& point) {
    // For origin (0, 0, 0), direction (1, 0, 0) and point (5, 3, 4) the cross product is (0, -4,
    // 3), so the result is 5. A direction of length 2 would double it to 10.
    return Engine::Vector3::Cross(direction, point - origin).magnitude();
}

}  // namespace Zorvik
