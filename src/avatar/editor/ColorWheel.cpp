/*
 * Runs a round colour picker made of bubbles: one ring picks a base colour and, for some sets, an
 * outer ring picks a shade of it. init must come first, as it binds the caller's ColorCode, which
 * the wheel then edits in place. A pressed segment is turned into its index in the segment list,
 * written to the code and passed through selectColor to the preview and the select callback.
 * Coroutines grow and shrink the background on which the rings sit. Confirm and cancel both end in
 * destroyWheel, whose m_dying flag makes later presses do nothing.
 */
#include "avatar/editor/ColorWheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "ui/input/RaycastMask.h"
#include "foundation/DetectedDevice.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ColorWheel, "Zorvik.ColorWheel");

namespace Zorvik {

namespace {

using Size = ColorWheel::Size;

// t is clamped here, which keeps a tint between its two end colours. The Vector2 version below
// does not clamp, so sizeFade passes it a progress already held within 0 to 1.
Engine::Color Lerp(const Engine::Color& a, const Engine::Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Engine::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

Engine::Vector2 Lerp(const Engine::Vector2& a, const Engine::Vector2& b, float t) {
    return Engine::Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

std::shared_ptr<Engine::Sprite> Sprite(const std::string& name) { return NodeUI::GlobalSprite(name); }

// A ring size's sprite suffix ("8", "16", "24"); none for another size.
std::string RingSuffix(Size size) {
    // The enumerator's own number becomes the suffix, so changing a Size value also changes which
    // sprites are looked up.
    switch (size) {
        case Size::Small:
        case Size::Medium:
        case Size::Large: return std::to_string(static_cast<int>(size));
        case Size::None: break;
    }
    return {};
}

// Centred in its parent, at the anchored position, of that size.
void Place(Engine::RectTransform* rect, const Engine::Vector2& size, const Engine::Vector2& at = {0, 0}) {
    if (!rect) return;
    rect->SetAnchorMin(Engine::Vector2(0.5f, 0.5f));
    rect->SetAnchorMax(Engine::Vector2(0.5f, 0.5f));
    rect->SetPivot(Engine::Vector2(0.5f, 0.5f));
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
}

// The test is exact and needs all four channels at zero: a colour with zero alpha but some red
// left does not count as transparent.
bool IsTransparent(const Engine::Color& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

}  // namespace

void ColorWheel::RegisterFields(Engine::ComponentFields<ColorWheel>&) {}

// The pointer is borrowed from the caller's code, which shares ownership of the set. It is null
// before init, after a refused init, or when the code has no set, so callers check it.
ColorWheelColorSet* ColorWheel::Set() const {
    return m_current_color ? m_current_color->m_color_set.get() : nullptr;
}

void ColorWheel::init(NodeUI* bubbles, const Engine::Vector2& start_position, const Engine::Vector2& wheel_position,
                      ColorCode& code) {
    m_bubbles = Engine::Ref<NodeUI>(bubbles);
    // Only the address is kept. The caller's code must outlive the wheel, since each choice writes
    // to it and cancel restores it through this pointer.
    m_current_color = &code;
    // A separate copy of the code as it was at opening, which cancel writes back.
    m_initial_color = ColorCode(code.m_color_set);
    m_initial_color.clone(code);
    const ColorWheelColorSet* set = Set();
    // An outer ring fits only around a Small base ring. Small passes with or without a brightness
    // size; a Large base passes with brightness None, but is refused with any other brightness
    // size because both rings would need the outer radius.
    const bool valid = set && set->m_base_size != Size::None &&
                       (set->m_base_size == Size::Small || set->m_brightness_size == Size::None);
    if (!valid || !bubbles) {
        Engine::Debug::LogError("Color Set invalid!");
        // With the pointer cleared, confirm, cancel and the segment handlers return at once, so
        // nothing reaches the caller's code or callbacks while the component waits to be
        // destroyed.
        m_current_color = nullptr;
        SetEnabled(false);
        Engine::Object::Destroy(this);
        return;
    }
    m_wheel_source = start_position;
    m_wheel_position = wheel_position;
    BubbleNode2* preview = bubbles->CreateIsolatedAt(BubbleType::Select, "CONFIRM_COLOR", start_position, wheel_position);
    if (preview) {
        m_preview_bubble = Engine::Ref<BubbleNode2>(preview);
        preview->SetIsolatedSize(k_preview_size, k_preview_size);
        preview->RemoveLabelText();
        preview->SetCutout(true);
        preview->SetIcon(Sprite("ColorWheelConfirm"));
        preview->SetIconBG(code.color());
        preview->SetCutout(true);
        preview->SetAction([this](BubbleNode2* pressed) { confirm(pressed); });
        // Without a label its title takes no hits: the rings around it are the segments'.
        if (Engine::RichTextLabel* title = preview->title()) title->raycastTarget = false;
    }
    createBaseWheel();
}

void ColorWheel::createBaseWheel() { StartCoroutine(fadeBaseIn()); }

void ColorWheel::createBrightnessWheel() { StartCoroutine(fadeBrightnessIn()); }

// Hands confirmation to a bubble of the caller's. Call it after init, so that there is a preview
// to disarm, and once per bubble: a second call would save the wheel's own handler as the action
// to put back.
void ColorWheel::setConfirmBubble(BubbleNode2* bubble) {
    if (!bubble) return;
    m_confirm_node = Engine::Ref<BubbleNode2>(bubble);
    m_confirm_action = bubble->GetAction();
    disableDefaultConfirmBubble();
    bubble->SetAction([this](BubbleNode2* pressed) { confirm(pressed); });
}

void ColorWheel::setCancelBubble(BubbleNode2* bubble) {
    if (!bubble) return;
    m_cancel_node = Engine::Ref<BubbleNode2>(bubble);
    // The caller's action is saved before it is replaced, so that destroyWheel can put it back.
    m_cancel_action = bubble->GetAction();
    bubble->SetAction([this](BubbleNode2* pressed) { cancel(pressed); });
}

// The preview loses its press action and icon but stays in place as a swatch: selectColor goes on
// tinting its background with the chosen colour.
void ColorWheel::disableDefaultConfirmBubble() {
    BubbleNode2* preview = m_preview_bubble.get();
    if (!preview) return;
    preview->SetAction(nullptr);
    preview->RemoveIcon();
    preview->SetCutout(true);
}

// Reports the colour first, then tears the wheel down, gives the caller's bubble its own action
// back, and reports the close last. The saved action is restored, not run, so work to be done on
// confirming belongs in the callbacks. A press on the preview takes the same path, but has no
// action to restore.
void ColorWheel::confirm(BubbleNode2* pressed) {
    if (m_dying || !m_current_color) return;
    ColorCode& code = *m_current_color;
    if (m_on_confirm_color) m_on_confirm_color(code);
    const bool callers = pressed && pressed == m_confirm_node.get();
    Action restore = m_confirm_action;
    destroyWheel();
    if (callers) pressed->SetAction(restore);
    if (m_on_close_wheel) m_on_close_wheel(code);
}

void ColorWheel::cancel(BubbleNode2* pressed) {
    if (m_dying || !m_current_color) return;
    // The caller's code is back to its value at opening.
    m_current_color->clone(m_initial_color);
    if (m_on_cancel_color) m_on_cancel_color(m_initial_color);
    // Both callbacks receive the opening colour, and the close callback comes only after the
    // pressed bubble has its old action back.
    Action restore = m_cancel_action;
    destroyWheel();
    if (pressed) pressed->SetAction(restore);
    if (m_on_close_wheel) m_on_close_wheel(m_initial_color);
}

// Starts the closing fade; a second call does nothing. m_dying is set before anything else, so a
// press that arrives while the bubbles leave can't change the code or report twice.
void ColorWheel::destroyWheel() {
    if (m_dying) return;
    m_dying = true;
    if (BubbleNode2* preview = m_preview_bubble.get()) {
        // By now the preview may be a child of the background, which shrinks and is then
        // destroyed. Moving it back to the node container lets it leave by itself.
        if (NodeUI* graph = m_bubbles.get()) {
            Engine::Transform* container = graph->nodes ? graph->nodes->transform() : graph->transform();
            preview->transform()->SetParent(container, true);
        }
        preview->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
        preview->action = nullptr;
        preview->OnBecomeDestroyed();
    }
    // Both bubbles are restored whichever way the wheel closes, so a confirm also frees the cancel
    // bubble from the wheel's handler, and the reverse.
    if (BubbleNode2* b = m_cancel_node.get()) b->SetAction(m_cancel_action);
    if (BubbleNode2* b = m_confirm_node.get()) b->SetAction(m_confirm_action);
    // Passing false only clears the outer ring. A size fade here would write the same rect as
    // fadeBaseOut on the same frames.
    StartCoroutine(fadeBrightnessOut(false));
    StartCoroutine(fadeBaseOut());
    // The delay has to outlast k_fade_s: OnDestroy stops the coroutines, and once m_dying is set
    // it leaves the background for fadeBaseOut to destroy.
    Engine::Object::Destroy(this, k_destroy_delay_s);
}

void ColorWheel::OnDestroy() {
    StopAllCoroutines();
    // Bubbles still leaving must not call into a wheel that is gone.
    for (auto* list : {&m_base_segments, &m_brightness_segments})
        for (auto& s : *list)
            if (BubbleNode2* b = s.get()) b->action = nullptr;
    if (BubbleNode2* preview = m_preview_bubble.get()) preview->action = nullptr;
    // A wheel destroyed with its object takes its bubbles along.
    if (!m_dying) {
        // This branch runs when the component goes without destroyWheel. No fade will follow, so
        // the bubbles and background, which are separate objects under the graph, are destroyed
        // directly.
        m_dying = true;
        for (auto* list : {&m_base_segments, &m_brightness_segments})
            for (auto& s : *list)
                if (BubbleNode2* b = s.get()) Engine::Object::Destroy(b->gameObject());
        if (BubbleNode2* preview = m_preview_bubble.get()) Engine::Object::Destroy(preview->gameObject());
        if (Engine::Image* bg = m_base_background.get()) Engine::Object::Destroy(bg->gameObject());
    }
}

// ---- rings ----

BubbleNode2* ColorWheel::createSegment(bool large, int step, int total) {
    NodeUI* graph = m_bubbles.get();
    if (!graph || total <= 0) return nullptr;
    // The half step puts a segment's centre in the middle of its slice, and sine for x with cosine
    // for y counts clockwise from the top. With 8 segments, step 0 sits at 22.5 degrees, about
    // 0.38 r to the right and 0.92 r up; step 2 sits at 112.5 degrees.
    const float degrees = (static_cast<float>(step) + 0.5f) / static_cast<float>(total) * 360.0f;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float r = large ? k_large_radius : k_small_radius;
    const Engine::Vector2 at(r * std::sin(radians), r * std::cos(radians));
    BubbleNode2* segment = graph->CreateIsolatedAt(BubbleType::Select, "SEGMENT", Engine::Vector2(0, 0), at);
    if (!segment) return nullptr;
    segment->selectedZShift = 1;
    segment->selectedGrowFactor = 0.1f;
    segment->SetIsolatedSize(k_segment_size, k_segment_size);
    segment->RemoveLabelText();
    // The icon and shape are turned by the same angle as the position, so the one sprite per ring
    // size serves every slice.
    const Engine::Quaternion turn = Engine::Quaternion::Euler(0, 0, -degrees);
    if (Engine::Image* icon = segment->icon.get()) {
        icon->transform()->SetLocalRotation(turn);
        // Only the icon takes the segment's hits, where its sprite is drawn.
        icon->raycastTarget = true;
        if (!icon->GetComponent<RaycastMask>()) icon->gameObject()->AddComponent<RaycastMask>();
    }
    if (Bubble2* image = segment->bubble.get()) {
        if (Engine::Image* shape = image->image.get()) shape->transform()->SetLocalRotation(turn);
        image->setRaycastTarget(false);
    }
    if (Engine::RichTextLabel* title = segment->title()) title->raycastTarget = false;
    return segment;
}

void ColorWheel::decorateSegment(BubbleNode2* segment) {
    if (!segment) return;
    // The stage decides whether the base or the brightness size picks the sprites, so it must be
    // set before any segment is decorated.
    if (m_wheel_stage == Stage::None) {
        Engine::Debug::LogError("Wheel Stage not defined! Something went wrong, stopping...");
        return;
    }
    const ColorWheelColorSet* set = Set();
    if (!set) return;
    const Size ring = m_wheel_stage == Stage::Brightness ? set->m_brightness_size : set->m_base_size;
    const std::string suffix = RingSuffix(ring);
    const auto iconSprite = suffix.empty() ? nullptr : Sprite("ColorWheelBG_" + suffix);
    const auto shape = suffix.empty() ? nullptr : Sprite("ColorWheel_" + suffix);
    // The icon and the shape fill the scaler, which the bubble's size scales to the segment size.
    const float side = segment->scaler ? segment->scaler->rect().width : k_segment_size;
    if (Engine::Image* icon = segment->icon.get()) {
        icon->SetEnabled(true);
        icon->sprite = iconSprite;
        Place(icon->rectTransform(), Engine::Vector2(side, side));
    }
    if (Bubble2* image = segment->bubble.get()) {
        image->solidParent = image->solidChild = image->cutoutParent = image->cutoutChild = shape;
        if (Engine::Image* s = image->image.get()) Place(s->rectTransform(), Engine::Vector2(side, side));
        image->UpdateBubble();
    }
    // The icon background is off by default; fadeBaseIn turns it on again for the empty slot
    // alone.
    if (Engine::Image* bg = segment->iconBG.get()) bg->SetEnabled(false);
    segment->SetSelectable(true);
    if (Bubble2* image = segment->bubble.get()) image->SetSelectable(true);
}

void ColorWheel::clearSegments(std::vector<Engine::Ref<BubbleNode2>>& segments) {
    for (auto& s : segments)
        if (BubbleNode2* b = s.get()) {
            // A leaving segment chooses nothing.
            b->action = nullptr;
            b->OnBecomeDestroyed();
        }
    // The list is emptied at once, although the bubbles may still be leaving, so that indices in a
    // rebuilt ring start again from zero.
    segments.clear();
}

BubbleNode2* ColorWheel::addOuterSegment(int step, int total, const Engine::Color& tint) {
    BubbleNode2* segment = createSegment(true, step, total);
    if (!segment) return nullptr;
    decorateSegment(segment);
    if (Engine::Image* icon = segment->icon.get()) icon->color = tint;
    segment->SetAction([this](BubbleNode2* b) { OnBrightnessBubbleSelect(b); });
    if (Engine::Image* bg = m_base_background.get()) segment->transform()->SetParent(bg->transform(), false);
    segment->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    // The place in this list is the brightness code that OnBrightnessBubbleSelect stores, so
    // segments must be added in ring order.
    m_brightness_segments.emplace_back(segment);
    return segment;
}

void ColorWheel::rebuildBrightnessWheel() {
    clearSegments(m_brightness_segments);
    m_wheel_stage = Stage::Brightness;
    const ColorWheelColorSet* set = Set();
    if (!set) return;
    // The ends of the ramp are pulled towards the base colour. With m_exclude_white at 0.2, the
    // lightest segment is a fifth of the way from white to the base; at 0 it is pure white.
    const Engine::Color light = Lerp(Engine::Color(1, 1, 1, 1), m_base_color, set->m_exclude_white);
    const Engine::Color dark = Lerp(Engine::Color(0, 0, 0, 1), m_base_color, set->m_exclude_black);
    const int total = ColorWheelColorSet::Count(set->m_brightness_size);
    const int h = total / 2;
    for (int s = 0; s < total; ++s) {
        Engine::Color tint = m_base_color;
        // The ramp runs from light through the exact base colour to dark. With 16 segments h is 8:
        // segment 0 is light, 4 is halfway to the base, 8 is the base, 12 is 4/7 of the way to
        // dark and 15 is fully dark. Dividing by h - 1 is what lets the last segment reach dark.
        if (s < h) tint = Lerp(light, m_base_color, static_cast<float>(s) / static_cast<float>(h));
        else if (s > h) tint = Lerp(m_base_color, dark, static_cast<float>(s - h) / static_cast<float>(h - 1));
        addOuterSegment(s, total, tint);
    }
}

void ColorWheel::rebuildColorSetAsBrightness(const std::shared_ptr<ColorWheelColorSet>& target) {
    clearSegments(m_brightness_segments);
    m_wheel_stage = Stage::Brightness;
    if (!target) return;
    // The ring is divided by the number of options, not by a ring size, so six options sit 60
    // degrees apart with the first at 30. A null target leaves the outer ring empty.
    const int total = static_cast<int>(target->m_color_options.size());
    for (int i = 0; i < total; ++i) addOuterSegment(i, total, target->m_color_options[static_cast<std::size_t>(i)].m_color);
}

// ---- choices ----

void ColorWheel::OnBaseBubbleSelect(BubbleNode2* segment) {
    if (m_dying || !m_current_color) return;
    ColorWheelColorSet* set = Set();
    if (!set) return;
    const auto it = std::find_if(m_base_segments.begin(), m_base_segments.end(),
                                 [segment](const Engine::Ref<BubbleNode2>& s) { return s.get() == segment; });
    if (it == m_base_segments.end()) return;
    const int i = static_cast<int>(it - m_base_segments.begin());
    ColorCode& code = *m_current_color;
    // The refresh is put off because the second byte is still to be decided below; selectColor
    // resolves the colour once both are set.
    code.setBaseCode(i, false);
    if (Engine::Image* icon = segment->icon.get()) m_base_color = icon->color;
    if (i == set->m_empty_slot) {
        // The empty slot is a marker in both bytes rather than an index into the set, and it
        // returns before the option lookup.
        code.m_code = {ColorWheelColorSet::k_empty, ColorWheelColorSet::k_empty};
        selectColor();
        return;
    }
    const auto& option = set->m_color_options.at(static_cast<std::size_t>(i));
    if (set->m_base_size == Size::Small && option.m_retarget) {
        auto target = option.m_target_colorset.lock();
        // An outer ring already open is replaced on the spot. Otherwise the background has to grow
        // first, and the ring is built when that fade ends.
        if (m_wheel_stage == Stage::Brightness) rebuildColorSetAsBrightness(target);
        else StartCoroutine(fadeColorSetAsBrightness(target));
        // The target's default level is selected straight away, so the code is complete before the
        // user touches the outer ring.
        if (target) code.setBrightnessCode(target->m_default_base_level, false);
        selectColor();
        return;
    }
    // A new base drops the earlier shade: the code holds the plain base until an outer segment is
    // pressed.
    code.m_code[1] = ColorCode::k_no_brightness;
    selectColor();
    if (set->m_base_size == Size::Small && set->m_brightness_size != Size::None) {
        if (m_wheel_stage == Stage::Brightness) rebuildBrightnessWheel();
        else createBrightnessWheel();
    }
}

void ColorWheel::OnBrightnessBubbleSelect(BubbleNode2* segment) {
    if (m_dying || !m_current_color) return;
    const auto it = std::find_if(m_brightness_segments.begin(), m_brightness_segments.end(),
                                 [segment](const Engine::Ref<BubbleNode2>& s) { return s.get() == segment; });
    // A bubble that is no longer in the list, such as one from a ring just replaced, is ignored.
    if (it == m_brightness_segments.end()) return;
    m_current_color->setBrightnessCode(static_cast<int>(it - m_brightness_segments.begin()), false);
    selectColor();
}

void ColorWheel::selectColor() {
    if (!m_on_select_color || !m_current_color) return;
    ColorCode& code = *m_current_color;
    code.refreshColor();
    if (BubbleNode2* preview = m_preview_bubble.get()) {
        // The all-zero colour would show as nothing, so the preview takes the close icon on the
        // close colour instead.
        if (IsTransparent(code.color())) {
            preview->SetIcon(Sprite("CloseIcon"));
            if (Engine::Image* icon = preview->icon.get()) icon->color = Engine::Color(1, 1, 1, 1);
            preview->SetIconBG(NodeUI::GlobalColour("CloseColor").value_or(Engine::Color(1, 1, 1, 1)));
        } else {
            preview->SetIconBG(code.color());
        }
    }
    m_on_select_color(code);
}

// ---- tasks ----

Engine::Coroutine ColorWheel::fadeBaseIn() {
    // An existing background means the wheel is already open or opening, so a second call adds no
    // second ring.
    if (m_base_background) co_return;
    NodeUI* graph = m_bubbles.get();
    ColorWheelColorSet* set = Set();
    if (!graph || !set) co_return;
    // decorateSegment reads this stage and refuses to work while it is None.
    m_wheel_stage = Stage::Base;
    Engine::Transform* container = graph->nodes ? graph->nodes->transform() : graph->transform();
    Engine::GameObject* object = Engine::GameObject::Create("Base Wheel Background", container);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    auto* image = object->AddComponent<Engine::Image>();
    image->raycastTarget = false;
    const bool small = set->m_base_size == Size::Small;
    image->sprite = Sprite(small ? "ColorWheelBG" : "ColorWheelRingBG");
    const float target = small ? k_small_background : k_large_background;
    const float s = ZorvikDynamicReality::isMagicWindow() && DetectedDevice::isCardboard ? 1.4f : 1.15f;
    object->transform()->SetLocalScale(Engine::Vector3(s, s, s));
    object->transform()->SetLocalRotation(Engine::Quaternion::identity);
    Place(rect, Engine::Vector2(0, 0), m_wheel_position);
    m_base_background = Engine::Ref<Engine::Image>(image);
    co_await sizeFade(Engine::Ref<Engine::RectTransform>(rect), Engine::Vector2(0, 0), Engine::Vector2(target, target),
                      k_fade_s);
    // The wheel may have been closed or its background destroyed during the fade, so both are
    // checked before any bubble is attached.
    if (!m_base_background || m_dying) co_return;
    if (BubbleNode2* preview = m_preview_bubble.get()) {
        // From here the preview belongs to the background and sits at its centre, so it moves and
        // scales with the wheel.
        preview->transform()->SetParent(object->transform(), false);
        preview->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
        preview->SetIsolatedPos(Engine::Vector2(0, 0));
    }
    const int total = ColorWheelColorSet::Count(set->m_base_size);
    for (int i = 0; i < total; ++i) {
        // A Small base ring takes the inner radius, leaving room for an outer ring; a larger base
        // ring takes the outer radius itself.
        BubbleNode2* segment = createSegment(!small, i, total);
        if (!segment) continue;
        decorateSegment(segment);
        const auto& option = set->m_color_options.at(static_cast<std::size_t>(i));
        Engine::Image* icon = segment->icon.get();
        // There are three looks: the empty slot shows a close icon on a coloured slice, a
        // retargeting option shows its own icon or display colour, and a plain option shows its
        // colour. OnBaseBubbleSelect later reads the icon's tint as the base of the brightness
        // ramp.
        if (i == set->m_empty_slot) {
            segment->SetIcon(Sprite("CloseIcon"));
            if (Engine::Image* bg = segment->iconBG.get(); bg && icon) {
                bg->SetEnabled(true);
                bg->color = NodeUI::GlobalColour("CloseColor").value_or(Engine::Color(1, 1, 1, 1));
                bg->transform()->SetLocalRotation(icon->transform()->localRotation());
                Place(bg->rectTransform(), icon->rectTransform()->sizeDelta());
            }
        } else if (option.m_retarget) {
            if (option.m_deco == ColorWheelColorSet::ColorOption::CustomDeco::icon) {
                if (Engine::Image* bg = segment->iconBG.get()) bg->SetEnabled(false);
                if (icon) icon->sprite = option.m_icon;
            } else if (icon) {
                icon->color = option.m_display_color;
            }
        } else if (icon) {
            icon->color = option.m_color;
        }
        segment->SetAction([this](BubbleNode2* b) { OnBaseBubbleSelect(b); });
        segment->transform()->SetParent(object->transform(), false);
        segment->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
        m_base_segments.emplace_back(segment);
    }
}

Engine::Coroutine ColorWheel::fadeBrightnessIn() {
    Engine::Image* bg = m_base_background.get();
    if (!bg) co_return;
    // The outer segments are built only once the background has reached its full size, so they do
    // not appear beyond its edge.
    co_await sizeFade(Engine::Ref<Engine::RectTransform>(bg->rectTransform()),
                      Engine::Vector2(k_small_background, k_small_background),
                      Engine::Vector2(k_large_background, k_large_background), k_fade_s);
    if (m_dying || !m_base_background) co_return;
    rebuildBrightnessWheel();
}

Engine::Coroutine ColorWheel::fadeColorSetAsBrightness(std::shared_ptr<ColorWheelColorSet> target) {
    // target is held by value, so the set stays alive across the frames of the fade even if its
    // other owners let go.
    Engine::Image* bg = m_base_background.get();
    if (!bg) co_return;
    co_await sizeFade(Engine::Ref<Engine::RectTransform>(bg->rectTransform()),
                      Engine::Vector2(k_small_background, k_small_background),
                      Engine::Vector2(k_large_background, k_large_background), k_fade_s);
    if (m_dying || !m_base_background) co_return;
    rebuildColorSetAsBrightness(target);
}

Engine::Coroutine ColorWheel::fadeBrightnessOut(bool size_fade) {
    clearSegments(m_brightness_segments);
    Engine::Image* bg = m_base_background.get();
    if (!size_fade || !bg) co_return;
    co_await sizeFade(Engine::Ref<Engine::RectTransform>(bg->rectTransform()),
                      Engine::Vector2(k_large_background, k_large_background),
                      Engine::Vector2(k_small_background, k_small_background), k_fade_s);
}

Engine::Coroutine ColorWheel::fadeBaseOut() {
    Engine::Image* bg = m_base_background.get();
    if (!bg) co_return;
    clearSegments(m_base_segments);
    Engine::RectTransform* rect = bg->rectTransform();
    // The fade starts from the present size because the wheel may close with one ring, with two,
    // or partway through growing.
    const Engine::Vector2 from = rect ? rect->sizeDelta() : Engine::Vector2(0, 0);
    // The object is held through a Ref since something else may destroy it during the fade; it is
    // destroyed here only if it still exists.
    Engine::Ref<Engine::GameObject> object(bg->gameObject());
    co_await sizeFade(Engine::Ref<Engine::RectTransform>(rect), from, Engine::Vector2(0, 0), k_fade_s);
    if (Engine::GameObject* o = object.get()) Engine::Object::Destroy(o);
}

Engine::Coroutine ColorWheel::sizeFade(Engine::Ref<Engine::RectTransform> rect, Engine::Vector2 start,
                                       Engine::Vector2 end, float seconds) {
    if (!rect) co_return;
    const Engine::Vector2 anchored = rect->anchoredPosition();
    float progress = 0;
    for (;;) {
        // The rect is looked up again on each pass, because it can be destroyed while the
        // coroutine waits for the next frame.
        Engine::RectTransform* r = rect.get();
        if (!r) co_return;
        // Progress adds up by frame time, starting with the first pass. With seconds at 0.5 and
        // frames of 0.1, each pass adds 0.2; at zero seconds or less the first pass jumps to the
        // end size.
        progress = seconds > 0 ? std::clamp(progress + static_cast<float>(Engine::Time::deltaTime()) / seconds, 0.0f, 1.0f)
                               : 1.0f;
        r->SetSizeDelta(Lerp(start, end, progress));
        r->SetAnchoredPosition(anchored);
        if (progress >= 1) co_return;
        co_await Engine::NextFrame();
    }
}

}  // namespace Zorvik
