// The edit screen's aids: the scroll bubbles beside the centre slot and the
// edit arrows area with its value slider, position text and grey pips.
#include <algorithm>
#include <cmath>
#include <string>

#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/IsolatedBubbleSettings.h"
#include "foundation/DetectedDevice.h"
#include "foundation/StrongRandom.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/SliderThumb.h"
#include "ui/panes/VRSlider.h"
#include "xr/fade/ScreenFade.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {

// Null means there is no fade, and both kinds of wait in this code read that as no shutter to wait
// for, so a coroutine is not held up when the fade is absent.
ScreenFade* Fade() { return ScreenFade::exists() ? ScreenFade::instance() : nullptr; }

// Takes a pointer to a member of UISFX, so one helper serves the different sound lists. It is
// silent when UISFX does not exist or when Pick returns null.
void PlayOne(std::vector<UISFX::SFX> UISFX::*list) {
    if (!UISFX::exists()) return;
    if (const UISFX::SFX* sound = UISFX::Pick(UISFX::instance()->*list)) SystemMenu::Play(sound);
}

// A bubble that shows only its icon.
void IconOnly(BubbleNode2* b) {
    // Accepts null because callers pass the result of bubble creation straight in, before testing
    // it.
    if (!b) return;
    if (b->bubble) b->bubble->gameObject()->SetActive(false);
    if (b->iconBG) b->iconBG->gameObject()->SetActive(false);
}

// Turns only the icon about z, not the bubble, so one arrow sprite can serve several directions:
// 90 and -90 for the scroll bubbles, 180 for the left edit arrow.
void TurnIcon(BubbleNode2* b, float degrees) {
    if (b && b->icon) b->icon->transform()->SetLocalEulerAngles(Engine::Vector3(0, 0, degrees));
}

// Formats a number without needless decimals, for the position text and the pip names. A value
// within 0.0001 of a whole number prints as that number, so 2.99995 gives 3 and float noise does
// not show.
std::string Whole(float v) {
    const float r = std::round(v);
    if (std::fabs(v - r) < 1e-4f) return std::to_string(static_cast<long long>(r));
    // The conversion writes six decimals, so 12.5 arrives as 12.500000 and the loop cuts it back
    // to 12.5.
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

// --- Scroll bubbles ---

void AvatarCustomizationEditScreen::createScrollBubbles() {
    // Can be called again without harm: a slot that is already filled is skipped, so a second call
    // makes only the bubble that is missing. The bubbles are created without an action and do
    // nothing until handleScrollActions runs.
    AvatarCustomizationMenu2* m = menu();
    if (!m) return;
    // Both bubbles start at the height of the centre slot and end one slider height above and
    // below it. With a centre offset of 10 and a slider height of 100 they end at y 110 and y -90.
    const Engine::Vector2 start(-45, m_offset_to_center);
    struct Made {
        Engine::Ref<BubbleNode2>* slot;
        const char* name;
        float dy;
        float turn;
    };
    for (const Made& made : {Made{&m_scroll_up_bubble, "SCROLL_UP", m_slider_height, 90},
                             Made{&m_scroll_down_bubble, "SCROLL_DOWN", -m_slider_height, -90}}) {
        if (*made.slot) continue;
        BubbleNode2* b = createIsolatedBubbleAt(made.name, "", start, Engine::Vector2(-45, m_offset_to_center + made.dy),
                                                Engine::Vector2(50, 50), m->m_arrow_framed_icon, Engine::Color::clear, nullptr);
        // A failed creation leaves the slot empty, so a later call can try again.
        if (!b) continue;
        TurnIcon(b, made.turn);
        b->selectedZShift = 5;
        b->selectedGrowFactor = 0.1f;
        b->bubbleType = BubbleType::QuickSelect;
        IconOnly(b);
        *made.slot = Engine::Ref<BubbleNode2>(b);
    }
    // The tick actions are attached only after the controls have finished their transition, so the
    // bubbles can be seen before they respond.
    StartCoroutine(waitForCamerasToAssignScrollActions());
    // Creation uses 50 by 50 in both views; this call brings the size to 80 in the magic window.
    refreshScrollBubblesSize();
}

// Waits out the camera transition before making the scroll bubbles live.
Engine::Coroutine AvatarCustomizationEditScreen::waitForCamerasToAssignScrollActions() {
    {
        // The open instance is looked up again at each check instead of being captured, so
        // controls that close in mid-transition end the wait and no stale pointer is used.
        auto still = Engine::WaitUntil([] {
            AvatarCustomizationControls* c = AvatarCustomizationControls::s_open_instance();
            return !c || !c->Transitioning();
        });
        co_await still;
    }
    handleScrollActions();
}

// Resetting the slots matters as much as destroying the bubbles, because createScrollBubbles skips
// a slot that still holds one.
void AvatarCustomizationEditScreen::destroyScrollBubbles() {
    for (Engine::Ref<BubbleNode2>* slot : {&m_scroll_up_bubble, &m_scroll_down_bubble}) {
        if (BubbleNode2* b = slot->get()) b->OnBecomeDestroyed();
        slot->reset();
    }
}

// Makes both bubbles repeat while in use. The limit checks tell a bubble when the list is at its
// end, and the limit action then blinks it. The lambdas hold a Ref and test it, so a tick that
// comes after the screen has gone does nothing.
void AvatarCustomizationEditScreen::handleScrollActions() {
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    // The two bubbles share m_at_edge_task, so one blink runs at a time. Further ticks at the
    // limit are ignored until scrollAtEdgeTask clears the handle.
    auto atLimit = [self](BubbleNode2* b) {
        if (self && !self->m_at_edge_task)
            self->m_at_edge_task = self->StartCoroutine(self->scrollAtEdgeTask(Engine::Ref<BubbleNode2>(b)));
    };
    if (BubbleNode2* up = m_scroll_up_bubble.get()) {
        up->MakeTickable([self](BubbleNode2* b) { if (self) self->onScrollUp(b); },
                         [self](BubbleNode2* b) { return self && self->scrollUpLimitCheck(b); }, kScrollTickRate_s,
                         kScrollFastMultiplier, kScrollFastDelay, BubblePulse::PulseSelection::Icon, 0.3f, 1.3f);
        up->SetTickAtLimitAction(atLimit);
    }
    if (BubbleNode2* down = m_scroll_down_bubble.get()) {
        down->MakeTickable([self](BubbleNode2* b) { if (self) self->onScrollDown(b); },
                           [self](BubbleNode2* b) { return self && self->scrollDownLimitCheck(b); }, kScrollTickRate_s,
                           kScrollFastMultiplier, kScrollFastDelay, BubblePulse::PulseSelection::Icon, 0.3f, 1.3f);
        down->SetTickAtLimitAction(atLimit);
    }
}

// Uses larger bubbles in the magic window. It reads the view on each call, so it has to be called
// again after the view changes.
void AvatarCustomizationEditScreen::refreshScrollBubblesSize() {
    const float size = ZorvikDynamicReality::isMagicWindow() ? 80.0f : 50.0f;
    for (BubbleNode2* b : {m_scroll_up_bubble.get(), m_scroll_down_bubble.get()})
        if (b) b->SetIsolatedSize(size, size);
}

// While a swipe moves the list, the bubbles are disabled and their icons fade to a quarter
// opacity, so the two ways of scrolling do not compete. Passing false restores both.
void AvatarCustomizationEditScreen::refreshScrollBubblesState(bool swiping) {
    for (BubbleNode2* b : {m_scroll_up_bubble.get(), m_scroll_down_bubble.get()}) {
        if (!b) continue;
        b->SetEnabled(!swiping);
        if (b->icon) b->icon->color = Engine::Color(1, 1, 1, swiping ? 0.25f : 1.0f);
    }
}

// Scrolling up lowers the target height. With a centre offset of 0, a slider height of 100 and a
// target of 250, three ticks give 150, 50 and then 0, where the clamp stops it.
void AvatarCustomizationEditScreen::onScrollUp(BubbleNode2*) {
    PlayOne(&UISFX::tombolas);
    // The clamp needs m_offset_to_center to be no greater than m_max_scroll; with the bounds
    // reversed its result is undefined.
    m_target_option_height = std::clamp(m_target_option_height - m_slider_height, m_offset_to_center, m_max_scroll);
    m_arrow_tick_passed = 0;
}

// The mirror of onScrollUp: the target grows by one slider height and stops at m_max_scroll.
void AvatarCustomizationEditScreen::onScrollDown(BubbleNode2*) {
    PlayOne(&UISFX::tombolas);
    m_target_option_height = std::clamp(m_target_option_height + m_slider_height, m_offset_to_center, m_max_scroll);
    m_arrow_tick_passed = 0;
}

// The exact float comparison works because clamp returns the bound itself once a step would pass
// it, so no tolerance is needed. Code that sets the target by another route must also land exactly
// on the bound for the limit to be noticed.
bool AvatarCustomizationEditScreen::scrollUpLimitCheck(BubbleNode2*) const {
    return m_target_option_height == m_offset_to_center;
}
bool AvatarCustomizationEditScreen::scrollDownLimitCheck(BubbleNode2*) const {
    return m_target_option_height == m_max_scroll;
}

// Blinks the icon and plays the end stop sound when a scroll can go no further. The icon's own
// colour is the blink state, and counter counts the changes back to the normal colour. With three
// ticks the sound plays three times and the last change back comes after five intervals.
Engine::Coroutine AvatarCustomizationEditScreen::scrollAtEdgeTask(Engine::Ref<BubbleNode2> bubble) {
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    int counter = 0;
    float clock = 0;
    PlayOne(&UISFX::endstop);
    if (bubble && bubble->icon) bubble->icon->color = m_at_edge_color;
    for (;;) {
        // The screen can go away between frames, so self is tested before any member is read in
        // each round.
        if (!self) co_return;
        if (counter >= m_at_edge_ticks) {
            if (bubble && bubble->icon) bubble->icon->color = m_not_at_edge_color;
            break;
        }
        // Without a bubble or an icon there is nothing to blink; breaking out, not returning,
        // still clears the task handle below.
        if (!bubble || !bubble->icon) break;
        if (clock >= m_at_edge_tick_rate) {
            // Subtracting the interval, not zeroing the clock, carries the remainder over, so
            // uneven frame times do not slow the blink.
            clock -= m_at_edge_tick_rate;
            if (bubble->icon->color == m_at_edge_color) {
                bubble->icon->color = m_not_at_edge_color;
                ++counter;
            } else {
                PlayOne(&UISFX::endstop);
                bubble->icon->color = m_at_edge_color;
            }
        }
        clock += static_cast<float>(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
    // Clearing the handle allows the next blink. If it stayed set, atLimit in handleScrollActions
    // would never start another.
    if (self) self->m_at_edge_task = {};
}

// --- Edit arrows ---

void AvatarCustomizationEditScreen::prepForEditArrows() {
    // Enters the arrows step: the expand bubbles go, and back and save now leave the sub-option,
    // not the whole option.
    destroyExpandBubbles();
    pointBackAndSaveTo(&AvatarCustomizationEditScreen::onBackFromSubOption, &AvatarCustomizationEditScreen::onSaveFromSubOption);
    if (BubbleNode2* grid = m_grid_bubble.get()) {
        // The grid bubble stays in view but loses its action and turns grey, to show that it
        // cannot be used during this step.
        grid->SetAction(nullptr);
        if (grid->icon) grid->icon->color = Engine::Color(0.5f, 0.5f, 0.5f, 1);
    }
}

// Builds the arrows, slider, text and pips under one holder, so the group can be moved or
// destroyed as a unit. The order of the last three calls matters: the text must exist before the
// slider is decorated, and the placing in refreshArrows comes last.
void AvatarCustomizationEditScreen::createEditArrowsArea(EditTarget target) {
    // The wrapper doubles as the sign that the area is open. destroyEditArrowsArea resets it, and
    // until then a second call changes nothing, not even the target.
    if (m_edit_arrows_area_wrapper) return;
    AvatarCustomizationMenu2* m = menu();
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!m || !ui) return;
    // Kept for stepArrows, which uses it to decide which index of the active slider a press
    // changes.
    m_arrows_target = target;
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    BubbleNode2* left = createIsolatedBubble("STYLE_LEFT", "", mono ? Engine::Vector2(-130, -30) : Engine::Vector2(-90, 0),
                                             Engine::Vector2(120, 120), m->m_arrow_framed_icon, Engine::Color::clear, nullptr);
    BubbleNode2* right = createIsolatedBubble("STYLE_RIGHT", "", mono ? Engine::Vector2(130, -30) : Engine::Vector2(90, 0),
                                              Engine::Vector2(120, 120), m->m_arrow_framed_icon, Engine::Color::clear, nullptr);
    // The sprite is used unturned for the right arrow, so only the left one needs half a turn.
    TurnIcon(left, 180);
    IconOnly(left);
    IconOnly(right);
    m_arrows_left = Engine::Ref<BubbleNode2>(left);
    m_arrows_right = Engine::Ref<BubbleNode2>(right);
    VRSlider* slider = ui->CreateSlider("STYLE_EDIT_SLIDER", 0, nullptr, false, false, 0, 100);
    m_arrows_slider = Engine::Ref<VRSlider>(slider);
    Engine::GameObject* holder = Engine::GameObject::Create("Style Edit Area Wrapper");
    auto* rect = holder->AddComponent<Engine::RectTransform>();
    // The holder joins the parent the arrows already have, with no offset, no rotation and unit
    // scale. The arrows can then move under it and keep their local coordinates. Without a left
    // arrow the node UI's own transform is used.
    Engine::Transform* parent = left ? left->transform()->parent() : ui->transform();
    holder->transform()->SetParent(parent, false);
    rect->SetAnchoredPosition3D(Engine::Vector3(0, 0, 0));
    holder->transform()->SetLocalRotation(Engine::Quaternion::identity);
    holder->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    m_edit_arrows_area_wrapper = Engine::Ref<Engine::RectTransform>(rect);
    // The casts give the three pointers a common type so that one loop can handle them; any that
    // failed to be created is skipped.
    for (Engine::Component* c : {static_cast<Engine::Component*>(left), static_cast<Engine::Component*>(right),
                                 static_cast<Engine::Component*>(slider)})
        if (c) c->transform()->SetParent(holder->transform(), false);
    // Comes before decorateStyleSlider, which ends up in setArrowSliderTarget and writes the first
    // position into this text. The other way round, the label would show only its slash until the
    // first step.
    addEditText();
    decorateStyleSlider(target);
    // Runs last because decorateStyleSlider gives the slider a provisional position, which the one
    // for the current view has to replace.
    refreshArrows();
}

void AvatarCustomizationEditScreen::addEditText() {
    VRSlider* slider = m_arrows_slider.get();
    if (!m_edit_arrows_area_wrapper || !slider) return;
    Engine::GameObject* go = Engine::GameObject::Create("EditAreaIndicator");
    auto* rect = go->AddComponent<Engine::RectTransform>();
    // As a child of the slider the text follows its position and scale. The slider is scaled to
    // 0.45, so the font size of 30 appears as about 13.5.
    go->transform()->SetParent(slider->transform(), false);
    rect->SetAnchoredPosition3D(Engine::Vector3(0, 29, 0));
    go->transform()->SetLocalRotation(Engine::Quaternion::identity);
    go->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    auto* text = go->AddComponent<Engine::RichTextLabel>();
    if (AvatarCustomizationMenu2* m = menu()) text->font = m->m_slider_font;
    text->fontSize = 30;
    text->alignment = Engine::TextAlignmentOptions::Center;
    text->text = "/";
    m_edit_option_text = Engine::Ref<Engine::RichTextLabel>(text);
}

// Gives the x positions of the grey pips, measured from the middle of the track, so they run from
// minus half of kPipTrack to plus half. With a range of 0 to 10, a pip for value 5 falls at 0.5 of
// the track less half of it, which is 0.
std::vector<float> AvatarCustomizationEditScreen::greyPipOffsets(int minimum, int maximum) {
    std::vector<float> out;
    // A single choice has no stepped place (it would be 0 / 0).
    if (maximum > minimum)
        for (int v = minimum; v <= maximum; v += kPipStep)
            out.push_back(static_cast<float>(v - minimum) / static_cast<float>(maximum - minimum) * kPipTrack - kPipTrack / 2);
    // The right end gets its pip even if the steps miss the maximum, and it is the only pip when
    // there is one choice or none.
    out.push_back(kPipTrack / 2);
    return out;
}

// Restyles the plain slider as a position display, gives it the range of the chosen target and
// adds the pips. It needs both the slider and an active option, and without them the slider keeps
// the look and range it was created with.
void AvatarCustomizationEditScreen::decorateStyleSlider(EditTarget target) {
    VRSlider* slider = m_arrows_slider.get();
    AvatarCustomizationSlider* active = m_active_slider.get();
    AvatarCustomizationMenu2* m = menu();
    if (!slider || !active || !m) return;
    slider->transform()->SetLocalPosition(Engine::Vector3(0, -75, 0));
    slider->transform()->SetLocalScale(Engine::Vector3(0.45f, 0.45f, 0.45f));
    // The slider's own step buttons are hidden because the large arrows do the stepping.
    for (BubbleNode2* button : {slider->downButton.get(), slider->upButton.get()})
        if (button) button->gameObject()->SetActive(false);
    Engine::RectTransform* track = nullptr;
    if (auto* thumb = dynamic_cast<SliderThumb*>(slider->indicator())) {
        if (Engine::Image* image = thumb->thumbImage.get()) {
            image->sprite = m->m_slider_pip;
            if (auto* r = image->gameObject()->GetComponent<Engine::RectTransform>()) r->SetSizeDelta(Engine::Vector2(18, 18));
        }
        if (Engine::Image* image = thumb->thumbBackgroundImage.get()) {
            image->sprite = m->m_slider_background;
            image->transform()->SetLocalRotation(Engine::Quaternion::identity);
            track = image->gameObject()->GetComponent<Engine::RectTransform>();
            if (track) track->SetSizeDelta(Engine::Vector2(300, 34));
        }
    }
    int minimum = 0, maximum = 0;
    float value = 0;
    // The list targets use zero-based indices, so five items give a range of 0 to 4. An empty list
    // gives a maximum of -1. Value takes its bounds from the option, so its minimum need not be 0.
    switch (target) {
        case EditTarget::Style:
            maximum = static_cast<int>(active->m_items.size()) - 1;
            value = static_cast<float>(active->m_item_index);
            break;
        case EditTarget::Pattern:
            maximum = static_cast<int>(active->m_patterns.size()) - 1;
            value = static_cast<float>(active->m_pattern_index);
            break;
        case EditTarget::Blend:
            maximum = static_cast<int>(active->m_blends.size()) - 1;
            value = static_cast<float>(active->m_blend_index);
            break;
        case EditTarget::Value:
            minimum = active->m_min_value_index;
            maximum = active->m_max_value_index;
            value = static_cast<float>(active->m_current_index);
            break;
    }
    // The range is set before setArrowSliderTarget, which reads the slider's maximum for the total
    // shown in the text.
    slider->min = static_cast<float>(minimum);
    slider->max = static_cast<float>(maximum);
    // Setting the value directly and then giving the same number as the target means the slider
    // opens in place, with no glide from its old value.
    slider->SetValue(value);
    setArrowSliderTarget(value);
    // Without a background image the pips hang on the slider's own rectangle instead.
    if (!track) track = slider->rectTransform();
    for (float x : greyPipOffsets(minimum, maximum)) addGreyPip(track, x);
}

// Adds one pip to the track. Its place is set after parenting so that x counts within the track.
void AvatarCustomizationEditScreen::addGreyPip(Engine::RectTransform* track, float x) {
    if (!track) return;
    Engine::GameObject* go = Engine::GameObject::Create("Grey Pip at " + Whole(x));
    auto* rect = go->AddComponent<Engine::RectTransform>();
    go->transform()->SetParent(track->transform(), false);
    rect->SetSizeDelta(Engine::Vector2(16, 16));
    go->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    rect->SetAnchoredPosition3D(Engine::Vector3(x, 0, 0));
    go->transform()->SetLocalRotation(Engine::Quaternion::identity);
    auto* image = go->AddComponent<Engine::Image>();
    if (AvatarCustomizationMenu2* m = menu()) image->sprite = m->m_slider_pip_grey;
}

// Places the area and wires the arrows for the current view. It can run again on an open area, so
// both branches clear what the other may have left on the bubbles.
void AvatarCustomizationEditScreen::refreshArrows() {
    Engine::RectTransform* area = m_edit_arrows_area_wrapper.get();
    if (!area) return;
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    const float o = m_active_slider ? m_active_slider->m_edit_arrows_y_offset : 0;
    const bool cardboard = DetectedDevice::isCardboard;
    // The slider is a child of this area, and the two heights are matched so that it ends at -70
    // in each case: 15 - 85 on Cardboard, 50 - 120 in the plain magic window, and o + (-70 - o) in
    // stereo. Change one height and its partner must change too.
    area->SetAnchoredPosition3D(mono ? Engine::Vector3(0, cardboard ? 15.0f : 50.0f, 0) : Engine::Vector3(0, o, 0));
    if (VRSlider* slider = m_arrows_slider.get())
        if (Engine::RectTransform* r = slider->rectTransform())
            r->SetAnchoredPosition3D(mono ? Engine::Vector3(0, cardboard ? -85.0f : -120.0f, 0)
                                          : Engine::Vector3(0, -70 - o, 0));
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    struct Arrow {
        BubbleNode2* bubble;
        bool right;
    };
    // Each arrow is paired with its direction, which sets the sign of x and chooses the handler.
    for (const Arrow& a : {Arrow{m_arrows_left.get(), false}, Arrow{m_arrows_right.get(), true}}) {
        if (!a.bubble) continue;
        a.bubble->SetIsolatedPos(mono ? Engine::Vector2(a.right ? 130.0f : -130.0f, -30)
                                      : Engine::Vector2(a.right ? 90.0f : -90.0f, 0));
        const bool right = a.right;
        // In the magic window one press makes one step, so the repeating tick state is cleared
        // before the plain action is set.
        if (mono) {
            a.bubble->m_tick_action = nullptr;
            a.bubble->m_tick_limit_check = nullptr;
            a.bubble->m_tick_rate = 0;
            a.bubble->SetAction([self, right](BubbleNode2* b) {
                if (!self) return;
                right ? self->onArrowMagicTickRight(b) : self->onArrowMagicTickLeft(b);
            });
        } else {
            // The plain action is removed first, so that an arrow coming from the magic window
            // does not keep its press handler beside the repeating tick.
            a.bubble->SetAction(nullptr);
            // The limit check returns false throughout because stepArrows wraps round at the ends,
            // so the arrows have no stop as the scroll bubbles do.
            a.bubble->MakeTickable(
                [self, right](BubbleNode2* b) {
                    if (!self) return;
                    right ? self->onArrowTickRight(b) : self->onArrowTickLeft(b);
                },
                [](BubbleNode2*) { return false; }, kArrowTickRate_s, 0, 0, BubblePulse::PulseSelection::Icon, 0.3f,
                1.3f);
        }
    }
}

// Moves the chosen index by one, wrapping at the ends, then sends the slider and text to the new
// place. The wrap works by putting the index just outside the range before the option's own tick
// method is called, so that the ordinary step carries it back in.
void AvatarCustomizationEditScreen::stepArrows(bool right) {
    AvatarCustomizationSlider* s = m_active_slider.get();
    // With no active option the press is still answered with a sound, but nothing moves.
    if (!s) {
        PlayOne(&UISFX::keypositive);
        return;
    }
    float index = 0;
    bool stepped = true;
    switch (m_arrows_target) {
        case EditTarget::Style: {
            const int n = static_cast<int>(s->m_items.size());
            if (right) {
                // With five items and index 4, 4 + 1 reaches 5, so the index becomes -1 and a step
                // of one up lands on 0.
                if (s->m_item_index + 1 >= n) s->m_item_index = -1;
                s->tickItemUp();
            } else {
                // Going left from 0 the index is first set to the count, so with five items a step
                // of one down from 5 lands on 4.
                if (s->m_item_index == 0) s->m_item_index = n;
                s->tickItemDown();
            }
            // Read back after the tick, so the slider shows the index the option really holds, not
            // one worked out here.
            index = static_cast<float>(s->m_item_index);
            break;
        }
        case EditTarget::Pattern: {
            const int n = static_cast<int>(s->m_patterns.size());
            if (right) {
                if (s->m_pattern_index + 1 >= n) s->m_pattern_index = -1;
                s->tickPatternUp();
            } else {
                if (s->m_pattern_index == 0) s->m_pattern_index = n;
                s->tickPatternDown();
            }
            index = static_cast<float>(s->m_pattern_index);
            break;
        }
        case EditTarget::Blend: {
            const int n = static_cast<int>(s->m_blends.size());
            if (right) {
                if (s->m_blend_index + 1 >= n) s->m_blend_index = -1;
                s->tickBlendUp();
            } else {
                if (s->m_blend_index == 0) s->m_blend_index = n;
                s->tickBlendDown();
            }
            index = static_cast<float>(s->m_blend_index);
            break;
        }
        case EditTarget::Value:
            if (right) {
                // The maximum is itself a valid value here, unlike a list's count, so the test is
                // for going past it. With a range of 2 to 6, a step right from 6 sets 1 first, so
                // that one step up gives 2.
                if (s->m_current_index + 1 > s->m_max_value_index) s->m_current_index = s->m_min_value_index - 1;
                s->tickValueUp();
            } else {
                if (s->m_current_index == 0) s->m_current_index = s->m_max_value_index + 1;
                s->tickValueDown();
            }
            index = static_cast<float>(s->m_current_index);
            break;
        // An unknown target leaves the slider and text alone, since index would wrongly send them
        // to 0.
        default: stepped = false; break;
    }
    if (stepped) setArrowSliderTarget(index);
    PlayOne(&UISFX::keypositive);
}

void AvatarCustomizationEditScreen::onArrowTickLeft(BubbleNode2*) { stepArrows(false); }
void AvatarCustomizationEditScreen::onArrowTickRight(BubbleNode2*) { stepArrows(true); }

// The magic window wires a plain press with no tick, so the pulse is started by hand, with the
// same 0.3 and 1.3 that MakeTickable receives in stereo.
void AvatarCustomizationEditScreen::onArrowMagicTickLeft(BubbleNode2* bubble) {
    stepArrows(false);
    if (bubble) bubble->Pulse(BubblePulse::PulseSelection::Icon, 0.3f, 1.3f);
}

void AvatarCustomizationEditScreen::onArrowMagicTickRight(BubbleNode2* bubble) {
    stepArrows(true);
    if (bubble) bubble->Pulse(BubblePulse::PulseSelection::Icon, 0.3f, 1.3f);
}

// Sets where the slider should glide to and restarts the timer; updateArrowSlider does the moving.
// The text changes at once, ahead of the glide.
void AvatarCustomizationEditScreen::setArrowSliderTarget(float value) {
    m_slider_target = value;
    m_slider_time_left = m_slider_move_time;
    const float maximum = m_arrows_slider ? m_arrows_slider->max : 0;
    // Indices count from 0 but people count from 1, so index 2 with a maximum of 9 reads 3 / 10.
    if (Engine::RichTextLabel* text = m_edit_option_text.get()) text->text = Whole(value + 1) + " / " + Whole(maximum + 1);
}

// Advances the glide by one frame and costs almost nothing when no glide is due. It has to be
// called once a frame for the timing to hold.
void AvatarCustomizationEditScreen::updateArrowSlider() {
    if (m_slider_time_left <= 0) return;
    m_slider_time_left -= static_cast<float>(Engine::Time::deltaTime());
    VRSlider* slider = m_arrows_slider.get();
    if (!slider) return;
    // The share of time still left, held at 0 or above so that a long frame cannot overshoot. A
    // move time of 0 gives 0, which jumps straight to the target and avoids dividing by zero.
    const float f = m_slider_move_time > 0 ? std::max(m_slider_time_left, 0.0f) / m_slider_move_time : 0.0f;
    // The blend runs from the target towards the present value, so f = 0 means arrived. With the
    // target at 4, the slider at 2 and f at 0.5 it moves to 3. Starting from the present value
    // each frame makes the approach speed up, and the last frame lands exactly on 4.
    slider->SetValue(Engine::Mathf::Lerp(m_slider_target, slider->value, f));
}

// Takes the arrows area down, behind the closed shutter if asked. The magic window does not wait,
// whatever the argument says.
Engine::Coroutine AvatarCustomizationEditScreen::destroyEditArrowsArea(bool wait_for_shutter) {
    if (!m_edit_arrows_area_wrapper) co_return;
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    const bool at_once = ZorvikDynamicReality::isMagicWindow() || !wait_for_shutter;
    if (!at_once) {
        auto closed = Engine::WaitUntil([] { return !Fade() || Fade()->ShutterIsClosed(); });
        co_await closed;
        // The screen may have gone during the wait, and the members below must not be touched
        // then.
        if (!self) co_return;
    }
    for (BubbleNode2* arrow : {m_arrows_left.get(), m_arrows_right.get()})
        if (arrow) arrow->OnBecomeDestroyed();
    if (VRSlider* slider = m_arrows_slider.get()) slider->OnBecomeDestroyed();
    // The arrows and slider are children of the holder and go when it goes. With no shutter to
    // hide the change the holder stays for 0.75 seconds more; behind a closed shutter it can go
    // without delay.
    if (Engine::RectTransform* holder = m_edit_arrows_area_wrapper.get())
        Engine::Object::Destroy(holder->gameObject(), at_once ? 0.75 : 0.0);
    m_arrows_slider.reset();
    m_arrows_left.reset();
    m_arrows_right.reset();
    m_edit_option_text.reset();
    // The refs are dropped at once even if the holder lingers, so createEditArrowsArea can build a
    // new area straight away.
    m_edit_arrows_area_wrapper.reset();
    m_current_arrows_type = AvatarCustomizationSlider::None;
}

// Shifts the back, info, save and rotate bubbles to suit the height of the edit arrows. The places
// are worked out first and applied only when the shutter is no longer closing. The magic window
// keeps its layout.
Engine::Coroutine AvatarCustomizationEditScreen::moveBubblesToArrows() {
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    AvatarCustomizationMenu2* m = menu();
    if (!m) co_return;
    const float o = m_active_slider ? m_active_slider->m_edit_arrows_y_offset : 0;
    const float rightY = m_right_wrapper ? m_right_wrapper->anchoredPosition().y : 0;
    const float leftY = m_left_wrapper ? m_left_wrapper->anchoredPosition().y : 0;
    // Turns a stored place into one raised by o, less the height the wrapper already has. With a
    // stored y of -50, o of 30 and a wrapper at 10, the result is -30, which the wrapper brings to
    // -20, exactly 30 above the stored place.
    auto raised = [o](const IsolatedBubbleSettings& s, float wrapperY) {
        Engine::Vector2 p = s.getIsolatedPos();
        p.y += o - wrapperY;
        return p;
    };
    const Engine::Vector2 save = raised(m->m_save_settings, rightY);
    const Engine::Vector2 info = raised(m->m_info_settings, rightY);
    const Engine::Vector2 back = raised(m->m_exit_settings, leftY);
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    // Held as Refs because the controls may close during the wait below; the tests after it then
    // skip bubbles that are gone.
    Engine::Ref<BubbleNode2> rotL(controls ? controls->RotateLeftBubble() : nullptr);
    Engine::Ref<BubbleNode2> rotR(controls ? controls->RotateRightBubble() : nullptr);
    // The rotate bubbles move by a fixed amount from where they are now, not from their settings.
    // A second call before detachBubblesFromArrows would therefore shift them again. An offset of
    // exactly 0 counts as not raised and gives -10.
    const float dy = o > 0 ? 20.0f : -10.0f;
    const Engine::Vector2 rotLAt = rotL ? rotL->isolatedPosition + Engine::Vector2(0, dy) : Engine::Vector2();
    const Engine::Vector2 rotRAt = rotR ? rotR->isolatedPosition + Engine::Vector2(0, dy) : Engine::Vector2();
    if (ZorvikDynamicReality::isMagicWindow()) co_return;
    {
        auto open = Engine::WaitWhile([] { return Fade() && Fade()->ShutterIsClosing(); });
        co_await open;
    }
    if (!self) co_return;
    if (BubbleNode2* b = m_back_bubble.get()) b->SetIsolatedPos(back);
    if (BubbleNode2* b = m_info_bubble.get()) b->SetIsolatedPos(info);
    if (BubbleNode2* b = m_save_bubble.get()) b->SetIsolatedPos(save);
    if (rotL) rotL->SetIsolatedPos(rotLAt);
    if (rotR) rotR->SetIsolatedPos(rotRAt);
}

// Undoes moveBubblesToArrows by putting the bubbles back at the places in the menu's settings, so
// the result does not depend on how far they had been moved.
Engine::Coroutine AvatarCustomizationEditScreen::detachBubblesFromArrows() {
    if (ZorvikDynamicReality::isMagicWindow()) co_return;
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    {
        auto open = Engine::WaitWhile([] { return Fade() && Fade()->ShutterIsClosing(); });
        co_await open;
    }
    // The menu is fetched after the wait, and only if the screen still exists, so one null test
    // covers the loss of either.
    AvatarCustomizationMenu2* m = self ? menu() : nullptr;
    if (!m) co_return;
    if (BubbleNode2* b = m_back_bubble.get()) b->SetIsolatedPos(m->m_exit_settings.getIsolatedPos());
    if (BubbleNode2* b = m_info_bubble.get()) b->SetIsolatedPos(m->m_info_settings.getIsolatedPos());
    if (BubbleNode2* b = m_save_bubble.get()) b->SetIsolatedPos(m->m_save_settings.getIsolatedPos());
    if (AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance()) {
        if (BubbleNode2* b = controls->RotateLeftBubble()) b->SetIsolatedPos(m->m_rotate_left_settings.getIsolatedPos());
        if (BubbleNode2* b = controls->RotateRightBubble()) b->SetIsolatedPos(m->m_rotate_right_settings.getIsolatedPos());
    }
}

}  // namespace Zorvik
