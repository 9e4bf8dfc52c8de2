#include "DemoInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/LocalString.h"
#include "menus/MonoMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiReadBack.h"
#include "platform/xr/InputTracking.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "xr/head/Head.h"

namespace ZorvikDemo::UserInput {

namespace {

// What the screen shows: every enabled camera's canvases by depth, then the
// overlays (each graphic as the camera that draws it sees it).
std::vector<Engine::UiReadBack> ReadBacks() {
    std::vector<Engine::UiReadBack> backs;
    backs.push_back(Engine::UiReadBack::OfScreen());
    return backs;
}

}  // namespace

namespace {

// The head (or the phone, on the phone's view) turned to face `at`, in the
// body's own space.
void TurnTowards(const Engine::Vector3& at) {
    if (!Zorvik::Head::exists()) return;
    Zorvik::Head* head = Zorvik::Head::instance();
    Engine::Transform* eye = head->ActiveCameraTransform();
    Engine::Transform* body = head->Body();
    if (!eye || !body) return;
    const Engine::Vector3 to = body->InverseTransformDirection(at - eye->position());
    Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::LookRotation(to));
}

// The centre of the first graphic `pick` takes that draws, with some alpha,
// on a world canvas none of the cameras sees (behind the phone or the head):
// where a user who turns round finds it.
template <class Pick>
std::optional<Engine::Vector3> OutOfSight(Pick pick) {
    for (Engine::Canvas* canvas : Engine::Object::FindObjectsOfType<Engine::Canvas>()) {
        if (!canvas->isRootCanvas() || canvas->renderMode != Engine::RenderMode::WorldSpace) continue;
        const Engine::UiReadBack back = Engine::UiReadBack::OfCanvas(canvas);
        for (const auto& item : back.items()) {
            if (!item.graphic || item.alpha <= 1e-4f || !pick(item)) continue;
            Engine::Vector3 centre;
            for (const auto& c : item.worldCorners) centre = centre + c * 0.25f;
            return centre;
        }
    }
    return std::nullopt;
}

// Turns towards what `pick` takes when no camera sees its canvas; whether it turned.
template <class Pick>
bool TurnRoundFor(Pick pick) {
    // Seen through some camera: LookFor's own turn, or nothing to do.
    for (const Engine::UiReadBack& back : ReadBacks())
        for (const auto& item : back.items())
            if (item.graphic && pick(item)) return false;
    const std::optional<Engine::Vector3> at = OutOfSight(pick);
    if (at) TurnTowards(*at);
    return at.has_value();
}

// The headset's eye its user sees through (the rig's active camera, in
// stereo), or null on the phone's view.
const Engine::Camera* HeadsetEye() {
    if (!Zorvik::Head::exists()) return nullptr;
    Engine::Transform* t = Zorvik::Head::instance()->ActiveCameraTransform();
    const Engine::Camera* eye = t ? t->gameObject()->GetComponent<Engine::Camera>() : nullptr;
    return eye && eye->stereoEnabled() ? eye : nullptr;
}

// The object whose graphic a finger or a gaze meets on the bubble: its
// round; for an icon-only bubble (its round switched off, as the editor's
// arrows are), its icon. Null for none.
const Engine::GameObject* PressedPart(const Zorvik::BubbleNode2* bubble) {
    const Zorvik::Bubble2* round = bubble ? bubble->bubble.get() : nullptr;
    if (round && round->gameObject()->activeInHierarchy()) return round->gameObject();
    const Engine::Image* icon = bubble ? bubble->icon.get() : nullptr;
    if (icon && icon->gameObject()->activeInHierarchy()) return icon->gameObject();
    return round ? round->gameObject() : nullptr;
}

// The bubble's pressed part as that eye sees it, visible; none when it does not.
std::optional<Engine::UiReadBackItem> RoundSeenBy(const Engine::Camera& eye, const Zorvik::BubbleNode2* bubble) {
    const Engine::GameObject* part = PressedPart(bubble);
    if (!part) return std::nullopt;
    const Engine::UiReadBack seen = Engine::UiReadBack::OfCamera(&eye);
    for (const auto& item : seen.items())
        if (item.visible && item.graphic && item.graphic->gameObject() == part) return item;
    return std::nullopt;
}

}  // namespace

std::vector<std::pair<std::string, Zorvik::BubbleNode2*>> ShownBubbles() {
    return Zorvik::LabelledBubbles::Of(ReadBacks());
}

Zorvik::BubbleNode2* Labelled(const std::string& label) {
    for (const auto& [text, bubble] : ShownBubbles())
        if (text == label) return bubble;
    return nullptr;
}

bool Select(const std::string& label, Zorvik::SupportedControls by) { return Press(Labelled(label), by); }

namespace {

// The first visible bubble one of whose graphics passes `pick`.
template <class Pick>
Zorvik::BubbleNode2* FirstBubble(Pick pick) {
    for (const Engine::UiReadBack& back : ReadBacks())
        for (const auto& item : back.items()) {
            if (!item.visible || !item.graphic || !pick(item)) continue;
            auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
            if (b && b->graphState.value() != Zorvik::BubbleNode2::GraphState::Destroy) return b;
        }
    return nullptr;
}

}  // namespace

Zorvik::BubbleNode2* Showing(const std::string& text) {
    return FirstBubble([&](const Engine::UiReadBackItem& item) { return item.text == text; });
}

Zorvik::BubbleNode2* Under(const std::string& path) {
    const std::string tail = "/" + path;
    return FirstBubble([&](const Engine::UiReadBackItem& item) {
        const std::size_t at = item.path.find(tail);
        return at != std::string::npos && (item.path.size() == at + tail.size() || item.path[at + tail.size()] == '/');
    });
}

Zorvik::BubbleNode2* WithIcon(const std::string& sprite) {
    return FirstBubble([&](const Engine::UiReadBackItem& item) { return item.sprite == sprite; });
}

bool Press(Zorvik::BubbleNode2* bubble, Zorvik::SupportedControls by) {
    if (!bubble || !bubble->gameObject()->activeInHierarchy() || !bubble->GetAction()) return false;
    bubble->OnSelect(by);
    return true;
}

std::string ShownTexts() {
    std::string shown;
    for (const Engine::UiReadBack& back : ReadBacks())
        for (const std::string& text : back.Texts()) shown += (shown.empty() ? "[" : " [") + text + "]";
    return shown.empty() ? "no text" : shown;
}

bool LookForItem(const std::function<bool(const std::string& path, const std::string& text)>& pick) {
    for (const Engine::UiReadBack& back : ReadBacks())
        for (const auto& item : back.items()) {
            // Drawn, not cut away and with some alpha: only out of the screen.
            if (item.visible || item.inFront || !item.graphic || item.alpha <= 1e-4f) continue;
            if (!pick(item.path, item.text)) continue;
            Engine::Vector3 centre;
            for (const auto& c : item.worldCorners) centre = centre + c * 0.25f;
            TurnTowards(centre);
            return true;
        }
    return TurnRoundFor([&](const Engine::UiReadBackItem& item) { return pick(item.path, item.text); });
}

bool LookFor(const std::string& label) {
    for (const Engine::UiReadBack& back : ReadBacks())
        for (const auto& item : back.items()) {
            if (item.visible || item.inFront || !item.graphic || item.alpha <= 1e-4f) continue;
            auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
            if (!b || b->GetLabelText() != label) continue;
            Engine::Vector3 centre;
            for (const auto& c : item.worldCorners) centre = centre + c * 0.25f;
            TurnTowards(centre);
            return true;
        }
    return TurnRoundFor([&](const Engine::UiReadBackItem& item) {
        auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
        return b && b->GetLabelText() == label;
    });
}

std::string ShownLabels() {
    std::string shown;
    for (const auto& [text, bubble] : ShownBubbles())
        shown += (shown.empty() ? "[" : " [") + text + (bubble->GetAction() ? "]" : " (no action)]");
    return shown.empty() ? "no labelled bubble shows" : shown;
}

Zorvik::DialogBox* Dialog(const std::string& text) {
    for (auto* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true))
        if (d->isOpen() && d->text() == text) return d;
    return nullptr;
}

bool AnswerOnScreen(const std::string& text, Zorvik::DialogButtons button) {
    Zorvik::DialogBox* dialog = Dialog(text);
    Zorvik::BubbleNode2* pressed = dialog ? dialog->ButtonBubble(button) : nullptr;
    if (!pressed || !pressed->gameObject()->activeInHierarchy()) return false;
    return PressOnScreen(pressed,
                         HeadsetEye() ? Zorvik::SupportedControls::Gaze : Zorvik::SupportedControls::ScreenTouch);
}

std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(std::string()); }

void MenuBall::Reset() {
    m_fingerDown = false;
    m_looking = false;
}

bool MenuBall::Open() {
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    if (Zorvik::SystemBubbleMenu::IsActive()) {
        // The finger comes up, the head looks ahead again.
        if (m_fingerDown) device.TouchUp(0);
        if (m_looking) Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        m_fingerDown = m_looking = false;
        // On the phone's view the menu lies on the screen: open once its
        // bubbles show.
        return !Zorvik::SystemMenu::InMagicWindow() || !ShownBubbles().empty();
    }
    if (m_fingerDown) {
        // Lifted a frame after it went down: a tap.
        device.TouchUp(0);
        m_fingerDown = false;
        return false;
    }
    if (!Zorvik::SystemMenu::exists()) return false;
    if (Zorvik::SystemMenu::InMagicWindow()) {
        // The flat ball where the screen shows it.
        for (const Engine::UiReadBack& back : ReadBacks())
            for (const auto& item : back.items()) {
                if (!item.visible || !item.graphic || !item.canvas) continue;
                const std::string& path = item.path;
                const std::string tail = std::string("/") + Zorvik::MonoMenu::kBallName;
                if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
                    continue;
                Engine::Vector3 centre;
                for (const auto& c : item.worldCorners) centre = centre + c * 0.25f;
                const Engine::Vector3 at =
                    Engine::RectTransformUtility::WorldToScreenPoint(item.canvas->eventCamera(), centre);
                device.TouchDown(0, Engine::Vector2(at.x, at.y));
                m_fingerDown = true;
                return false;
            }
        return false;
    }
    // A headset: the head turns to the ball, in the body's own space.
    if (!Zorvik::Head::exists()) return false;
    Engine::GameObject* ball = Zorvik::SystemMenu::instance()->ball.get();
    Zorvik::Head* head = Zorvik::Head::instance();
    Engine::Transform* eye = head->ActiveCameraTransform();
    Engine::Transform* body = head->Body();
    if (!ball || !ball->activeInHierarchy() || !eye || !body) return false;
    const Engine::Vector3 toBall = body->InverseTransformDirection(ball->transform()->position() - eye->position());
    Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::LookRotation(toBall));
    m_looking = true;
    return false;
}

bool LookForIcon(const std::string& sprite) {
    for (const Engine::UiReadBack& back : ReadBacks())
        for (const auto& item : back.items()) {
            if (item.visible || item.inFront || !item.graphic || item.alpha <= 1e-4f || item.sprite != sprite) continue;
            Engine::Vector3 centre;
            for (const auto& c : item.worldCorners) centre = centre + c * 0.25f;
            TurnTowards(centre);
            return true;
        }
    return TurnRoundFor([&](const Engine::UiReadBackItem& item) { return item.sprite == sprite; });
}

bool OnTheScreen(const Zorvik::BubbleNode2* bubble) {
    if (!bubble) return false;
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    for (const Engine::UiReadBack& back : ReadBacks())
        for (const auto& item : back.items()) {
            if (!item.visible || !item.graphic ||
                item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>() != bubble)
                continue;
            const Engine::Vector2 c = item.screenRect.center();
            if (c.x >= 0 && c.y >= 0 && c.x <= w && c.y <= h) return true;
        }
    return false;
}

bool Pressable(const Zorvik::BubbleNode2* bubble) {
    // LabelledBubbles' checks of a round, made of the part a finger or a
    // gaze meets (an icon-only bubble's icon).
    const Engine::GameObject* part = PressedPart(bubble);
    if (!part) return false;
    if (const Engine::Camera* eye = HeadsetEye())
        return Zorvik::LabelledBubbles::DrawnWithin(Engine::UiReadBack::OfCamera(eye), part, eye->pixelRect(),
                                                    Zorvik::LabelledBubbles::PointableSize_px(*eye));
    const Engine::Rect screen(0, 0, static_cast<float>(Engine::Screen::width()),
                              static_cast<float>(Engine::Screen::height()));
    const std::vector<Engine::UiReadBack> backs = ReadBacks();
    return std::any_of(backs.begin(), backs.end(), [&](const Engine::UiReadBack& back) {
        return Zorvik::LabelledBubbles::DrawnWithin(back, part, screen, Zorvik::LabelledBubbles::PressableSize_px());
    });
}

bool SelectOnScreen(const std::string& label, Zorvik::SupportedControls by) {
    Zorvik::BubbleNode2* bubble = Labelled(label);
    if (!bubble) {
        LookFor(label);
        return false;
    }
    return PressOnScreen(bubble, by);
}

bool PressOnScreen(Zorvik::BubbleNode2* bubble, Zorvik::SupportedControls by) {
    if (!bubble) return false;
    if (!Pressable(bubble)) {
        TurnTo(bubble);
        return false;
    }
    // On a headset the gaze (the ray) aims at the round's (an icon-only
    // bubble's icon's) centre: the head turns onto it first, and selects
    // once the view's centre falls on it.
    if (const Engine::Camera* eye = HeadsetEye()) {
        const std::optional<Engine::UiReadBackItem> round = RoundSeenBy(*eye, bubble);
        if (!round) return false;
        const Engine::Rect view = eye->pixelRect();
        if (!round->screenRect.Contains(view.center())) {
            Engine::Vector3 centre;
            for (const auto& c : round->worldCorners) centre = centre + c * 0.25f;
            TurnTowards(centre);
            return false;
        }
    }
    return Press(bubble, by);
}

bool TurnTo(const Zorvik::BubbleNode2* bubble) {
    const Engine::GameObject* part = PressedPart(bubble);
    if (!part) return false;
    const auto ofRound = [&](const Engine::UiReadBackItem& item) {
        return item.graphic && item.graphic->gameObject() == part;
    };
    // Where its round (an icon-only bubble's icon) draws: one on the screen's
    // own canvas (an overlay) draws there however the phone is held, and its
    // object's place is in the screen's pixels, not the world: nothing to
    // turn to (it grows in, or its pane places it). On a world canvas,
    // towards its centre.
    for (const Engine::UiReadBack& back : ReadBacks())
        for (const auto& item : back.items()) {
            if (!ofRound(item)) continue;
            const Engine::Canvas* root = item.canvas ? item.canvas->rootCanvas() : nullptr;
            if (!root || root->renderMode != Engine::RenderMode::WorldSpace) return false;
            Engine::Vector3 centre;
            for (const auto& c : item.worldCorners) centre = centre + c * 0.25f;
            TurnTowards(centre);
            return true;
        }
    // On a world canvas no camera sees (behind the user): where he finds it.
    return TurnRoundFor(ofRound);
}

Zorvik::BubbleNode2* WithColour(const std::vector<Engine::Color>& colours, const std::string& under, std::size_t* which,
                                float tolerance) {
    const std::string part = "/" + under + "/";
    Zorvik::BubbleNode2* found = nullptr;
    std::size_t best = colours.size();
    for (const Engine::UiReadBack& back : ReadBacks())
        for (const auto& item : back.items()) {
            if (!item.visible || !item.graphic || item.path.find(part) == std::string::npos) continue;
            for (std::size_t i = 0; i < best; ++i) {
                const Engine::Color& c = colours[i];
                if (std::abs(item.color.r - c.r) > tolerance || std::abs(item.color.g - c.g) > tolerance ||
                    std::abs(item.color.b - c.b) > tolerance)
                    continue;
                auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
                if (!b || b->graphState.value() == Zorvik::BubbleNode2::GraphState::Destroy) break;
                found = b;
                best = i;
                break;
            }
        }
    if (which) *which = best;
    return found;
}

}  // namespace ZorvikDemo::UserInput
