/*
 * Places a label at an angle and distance from its origin, runs the flash of its icon, and passes
 * pictures, colours, text and padding on to the UI parts it refers to. Each update works the
 * position out again from the angle and distance, so a change to either field shows on the next
 * update. The flash phase runs on even while flashing is off; only the write to the icon's alpha
 * depends on the switch.
 */
#include "ui/bubbles/BubbleLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BubbleLabel, "Zorvik.BubbleLabel");

namespace Zorvik {

namespace {
constexpr float kFlashRamp_ms = 1000.0f;
}

void BubbleLabel::RegisterFields(Engine::ComponentFields<BubbleLabel>& f) {
    f.Add("background", &BubbleLabel::background);
    f.Add("outline", &BubbleLabel::outline);
    f.Add("thickoutline", &BubbleLabel::thickoutline);
    f.Add("labelIcon", &BubbleLabel::labelIcon);
    f.Add("label", &BubbleLabel::label);
    f.Add("outlineObj", &BubbleLabel::outlineObj);
    f.Add("angleToParent", &BubbleLabel::angleToParent);
    f.Add("OverlapDistance", &BubbleLabel::OverlapDistance);
    f.Add("isolatedPosition", &BubbleLabel::isolatedPosition);
    f.Add("parentnode", &BubbleLabel::parentnode);
    f.Add("flashyicon", &BubbleLabel::flashyicon);
    f.Add("group", &BubbleLabel::group);
}

void BubbleLabel::InitLabel(BubbleNode2* parent, float angle, float overlap) {
    parentnode = Engine::Ref<BubbleNode2>(parent);
    angleToParent = angle;
    OverlapDistance = overlap;
    Place();
    // Without this the first update would find no last time and count a step of zero.
    lastTime = Engine::Time::UtcNow();
}

void BubbleLabel::Place() {
    const float a = angleToParent * Engine::Mathf::Deg2Rad;
    // Sine goes to x and cosine to y, so angles run clockwise from straight up: with a distance of
    // 60, 0 degrees gives (0, 60) and 90 degrees gives (60, 0).
    isolatedPosition = Engine::Vector2(OverlapDistance * std::sin(a), OverlapDistance * std::cos(a));
    if (auto* rect = gameObject()->GetComponent<Engine::RectTransform>()) {
        rect->SetAnchoredPosition(isolatedPosition);
    } else {
        const Engine::Vector3 p = transform()->localPosition();
        transform()->SetLocalPosition(Engine::Vector3(isolatedPosition.x, isolatedPosition.y, p.z));
    }
}

void BubbleLabel::Update() {
    Place();
    const auto now = Engine::Time::UtcNow();
    // A label that updates before it is placed has no last time yet, and
    // the wall clock can be set back or far ahead: a step counts for at most
    // one ramp and never backwards, so the flash never stalls for the jump.
    if (lastTime == std::chrono::system_clock::time_point{}) lastTime = now;
    const float elapsed_ms = std::clamp(std::chrono::duration<float, std::milli>(now - lastTime).count(), 0.0f,
                                        kFlashRamp_ms);
    // The direction turns only after a limit is passed: rising from 990 by 20 gives 1010, and the
    // next step of 20 falls back to 990. A new label starts at 0 and falling, so its first step
    // dips below 0 and turns it upwards.
    tick += fade ? elapsed_ms : -elapsed_ms;
    if (tick > kFlashRamp_ms) fade = false;
    if (tick < 0) fade = true;
    // When flashing is switched off the icon keeps the alpha written last, until SetIcon gives it
    // a new colour.
    if (flashyicon && labelIcon) labelIcon->color.a = tick / kFlashRamp_ms;
    lastTime = now;
}

Engine::HorizontalLayoutGroup* BubbleLabel::Group() {
    // The group is looked up once and kept; a failed look-up is tried again on the next call.
    if (!group && outlineObj) group = Engine::Ref<Engine::HorizontalLayoutGroup>(outlineObj->GetComponent<Engine::HorizontalLayoutGroup>());
    return group.get();
}

void BubbleLabel::SetPadding(int leftAndRight) {
    // Both callers get the thick outline sprite and differ only in the side padding, 8 or 0.
    if (outline) outline->sprite = thickoutline;
    if (auto* g = Group()) {
        g->spacing = 0;
        g->padding.left = leftAndRight;
        g->padding.right = leftAndRight;
    }
}

void BubbleLabel::SetThickOutline() { SetPadding(8); }

void BubbleLabel::SetMinimalPadding() { SetPadding(0); }

void BubbleLabel::DisableLabel() {
    if (labelIcon) labelIcon->SetEnabled(false);
    if (label) label->SetEnabled(false);
}

void BubbleLabel::SetOutlineColour(const Engine::Color& colour) {
    if (outline) outline->color = colour;
}

void BubbleLabel::SetBackgroundColour(const Engine::Color& colour) {
    if (background) background->color = colour;
}

void BubbleLabel::SetIcon(const std::shared_ptr<Engine::Sprite>& sprite) { SetIcon(sprite, Engine::Color::white); }

void BubbleLabel::SetIcon(const std::shared_ptr<Engine::Sprite>& sprite, const Engine::Color& colour) {
    if (!labelIcon) return;
    labelIcon->sprite = sprite;
    labelIcon->color = colour;
    labelIcon->SetEnabled(true);
}

void BubbleLabel::SetText(const std::string* text) {
    if (!label) return;
    if (!text) {
        label->SetEnabled(false);
        return;
    }
    label->text = *text;
    label->SetEnabled(true);
}

}  // namespace Zorvik
