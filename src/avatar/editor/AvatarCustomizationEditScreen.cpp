/*
 * Runs one screen of the avatar editor: a scrolling column of options, where the row resting at
 * the centre can be pressed to open its tools. While the column is collapsed, Update spawns rows,
 * scrolls them and lets snapAndChoose pick m_active_slider. Opening and closing go through the
 * coroutines expandOptionTask and collapseOptionTask, which drive m_slider_state from Collapsed
 * through Expanding, Expanded and Collapsing back again. That state freezes scrolling and gates
 * the back and save handlers, which are re-pointed at each depth of the menu. Where an option has
 * its own zoom level the camera is sent off first, and in stereo the bubbles are rebuilt only once
 * the shutter is closed.
 */
#include "avatar/editor/AvatarCustomizationEditScreen.h"

#include <algorithm>
#include <cmath>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/ColorWheel.h"
#include "ui/input/RaycastMask.h"
#include "avatar/editor/ZoomLevel.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuHelp.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationEditScreen, "Zorvik.AvatarCustomizationEditScreen");

namespace Zorvik {

namespace {

// Rounds halves to the even neighbour (the default rounding mode).
float RoundEven(float v) { return std::nearbyint(v); }

ScreenFade* Fade() { return ScreenFade::exists() ? ScreenFade::instance() : nullptr; }
// With no fade object there is no shutter to wait for, so it counts as closed. Otherwise the
// coroutines that wait on this would never go on.
bool ShutterClosed() { return !Fade() || Fade()->ShutterIsClosed(); }

// A null component gives null, so callers can chain this on optional parts of a bubble.
Engine::RectTransform* Rect(Engine::Component* c) {
    return c ? c->gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

// The rectangle of the object above the one of `r`.
Engine::RectTransform* ParentRect(Engine::RectTransform* r) {
    Engine::Transform* up = r ? r->transform()->parent() : nullptr;
    return up ? up->gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

// Opacity and input are set together: a dimmed group with raycasts off lets no press through to
// its bubbles.
void SetGroup(Engine::CanvasGroup* group, float alpha, bool raycasts) {
    if (!group) return;
    group->alpha = alpha;
    group->blocksRaycasts = raycasts;
}

}  // namespace

void AvatarCustomizationEditScreen::RegisterFields(Engine::ComponentFields<AvatarCustomizationEditScreen>& f) {
    using S = AvatarCustomizationEditScreen;
    f.Add("m_used_bubbles", &S::m_used_bubbles);
    f.Add("m_zoom_level_name", &S::m_zoom_level_name);
    f.Add("m_parent", &S::m_parent);
    f.Add("m_offset_to_center", &S::m_offset_to_center);
    // The distance between two rows. snappedTarget, layoutAt and snapAndChoose divide by it, so it
    // must not be zero.
    f.Add("m_slider_height", &S::m_slider_height);
    // Works as a duration in seconds: the time the column takes to glide to a snapped row, and the
    // mark at which updateSliders regards it as settled.
    f.Add("m_arrow_tick_speed", &S::m_arrow_tick_speed);
    f.Add("m_at_edge_color", &S::m_at_edge_color);
    f.Add("m_not_at_edge_color", &S::m_not_at_edge_color);
    f.Add("m_at_edge_tick_rate", &S::m_at_edge_tick_rate);
    f.Add("m_at_edge_ticks", &S::m_at_edge_ticks);
    f.Add("m_slider_move_time", &S::m_slider_move_time);
}

void AvatarCustomizationEditScreen::Wake() {
    AvatarCustomizationScreen::Wake();
    if (AvatarCustomizationDatabase::exists())
        m_database = Engine::Ref<AvatarCustomizationDatabase>(AvatarCustomizationDatabase::instance());
    // Set after the base class has woken, and replaces whatever value the field held before.
    m_used_bubbles = All;
}

// Covers a screen destroyed while still shown. The flag is shared with onHide, so the handler is
// removed once whichever of the two runs first.
void AvatarCustomizationEditScreen::OnDestroy() {
    if (m_view_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationEditScreen::OnViewModeChanged));
    m_view_subscribed = false;
}

// With no open controls nothing can be moving, so the answer is false and presses are let through.
bool AvatarCustomizationEditScreen::transitioning() const {
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    return controls && controls->Transitioning();
}

void AvatarCustomizationEditScreen::pointBackAndSave(BubbleAction back, BubbleAction save) {
    createBackBubble(false, std::move(back));
    createSaveBubble(false, std::move(save));
}

// Binds two member functions of this screen to the bubbles. The handle is tested at each press, so
// a press that comes when it reads empty does nothing.
void AvatarCustomizationEditScreen::pointBackAndSaveTo(OwnBubbleHandler back, OwnBubbleHandler save) {
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    pointBackAndSave(
        [self, back](BubbleNode2* b) {
            if (self) ((*self).*back)(b);
        },
        [self, save](BubbleNode2* b) {
            if (self) ((*self).*save)(b);
        });
}

// --- Showing and hiding ---

void AvatarCustomizationEditScreen::onShow() {
    AvatarCustomizationScreen::onShow();
    if (!m_view_subscribed) {
        EventHandlers::Add(MakeHandler(this, &AvatarCustomizationEditScreen::OnViewModeChanged));
        m_view_subscribed = true;
    }
    // For this half second Update goes on spawning rows but returns before it handles swipe
    // changes or chooses an option, so no option is armed yet.
    m_update_delay = 0.5f;
    m_active_slider_index = -1;
    m_active_slider.reset();
    // Target and current scroll start equal, which puts row 0 at the centre with no glide.
    m_target_option_height = m_offset_to_center;
    m_current_scroll = m_offset_to_center;
    m_arrow_tick_passed = 0;
    m_all_edit_sliders.clear();
    for (AvatarCustomizationSlider* s : gameObject()->GetComponents<AvatarCustomizationSlider>())
        m_all_edit_sliders.emplace_back(s);
    const int count = static_cast<int>(m_all_edit_sliders.size());
    // The scroll value at which the last row is centred. With an offset of 10, a row height of 40
    // and 5 rows it is 10 + 40 * 4 = 170. The max keeps an empty column at the offset instead of
    // one row before it.
    m_max_scroll = m_offset_to_center + m_slider_height * static_cast<float>(std::max(count - 1, 0));
    m_spawned_sliders = 0;
    // Only the first few rows are built here. Update adds the rest one per frame, which spreads
    // the cost of a long column.
    for (int i = 0; i < std::min(count, kFirstSpawn); ++i) spawnNext();
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    if (MenuHelp* help = m_help_instance.get())
        help->m_on_open_action = [self] {
            if (self) self->onOpenHelp();
        };
    m_slider_state = SliderState::Collapsed;
    createScrollBubbles();
    // Rows are spawned with alpha 0, so this forced layout is what places them and makes them
    // visible.
    updateSliders(true);
    if (DetectedDevice::isCardboard && ZorvikDynamicReality::isMagicWindow() && !DragToLook::Active())
        createUtilityBubbles();
    createSaveBubble(false, [self](BubbleNode2* b) {
        if (self) self->onSaveFromEditScreen(b);
    });
}

void AvatarCustomizationEditScreen::onHide() {
    AvatarCustomizationScreen::onHide();
    if (m_view_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationEditScreen::OnViewModeChanged));
    m_view_subscribed = false;
    // The option boxes have to go before the list is cleared, since the list is how they are
    // reached here.
    for (auto& s : m_all_edit_sliders)
        if (s) s->destroySlider();
    m_all_edit_sliders.clear();
    m_spawned_sliders = 0;
    // Tool bubbles are dropped only from the two states in which they may be standing. Collapsing
    // has already destroyed them in collapseOption.
    if (m_slider_state == SliderState::Expanded || m_slider_state == SliderState::Expanding) destroyExpandBubbles();
    destroyColorBubbles();
    destroyScrollBubbles();
}

// Builds the next row's option box, invisible until updateSliders has given it a place. The
// counter moves on even for an empty entry, so one missing slider can't stall the rows after it.
void AvatarCustomizationEditScreen::spawnNext() {
    if (m_spawned_sliders >= static_cast<int>(m_all_edit_sliders.size())) return;
    AvatarCustomizationSlider* slider = m_all_edit_sliders[static_cast<std::size_t>(m_spawned_sliders)].get();
    if (slider) {
        slider->createOptionBox();
        slider->setAlpha(0);
    }
    ++m_spawned_sliders;
}

// --- Every frame ---

void AvatarCustomizationEditScreen::Update() {
    if (!m_menu) return;
    // With an option open, or opening or closing, the column stands still and only the arrow
    // slider is updated. This also keeps m_active_slider unchanged for the coroutines and handlers
    // that rely on it.
    if (m_slider_state != SliderState::Collapsed || m_spawned_sliders == 0) {
        updateArrowSlider();
        return;
    }
    // The forced layout places the new row at once. When no swipe is under way it also ends a
    // running glide by putting the scroll on its target.
    if (m_spawned_sliders < static_cast<int>(m_all_edit_sliders.size())) {
        spawnNext();
        updateSliders(true);
    }
    if (m_update_delay > 0) {
        m_update_delay -= static_cast<float>(Engine::Time::deltaTime());
        return;
    }
    if (!m_can_swipe_options) return;
    const InputHandler* input = InputHandler::exists() ? InputHandler::instance() : nullptr;
    const InputHandler::SwipeState s = input ? input->GetSwipeState() : InputHandler::SwipeState::None;
    // Acts only on a change of swipe state, so the scroll bubbles are not refreshed on every frame
    // of a drag.
    if (s != m_last_swipe_state) {
        refreshScrollBubblesState(s != InputHandler::SwipeState::None);
        // A settled column ignores unforced updates. Resetting the timer when the swipe begins on
        // an option bubble, known by its name prefix, wakes it; a swipe begun elsewhere leaves a
        // settled column where it is.
        if (s == InputHandler::SwipeState::Active && input)
            if (BubbleNode2* below = input->GetBubbleBelowClick();
                below && below->gameObject()->name().rfind(AvatarCustomizationSlider::k_option_prefix, 0) == 0)
                m_arrow_tick_passed = 0;
    }
    updateSliders(false);
    snapAndChoose();
    // Stored only at the end. A swipe that began during the start delay is therefore still seen as
    // a change on the first frame that gets this far.
    m_last_swipe_state = s;
}

// The scroll value of the nearest row. With an offset of 10 and a height of 40, a scroll of 75
// lies 1.625 rows down, rounds to 2 and gives 90. Exactly half way goes to the even row: 0.5 to
// row 0, 1.5 to row 2.
float AvatarCustomizationEditScreen::snappedTarget(float scroll) const {
    return m_offset_to_center + m_slider_height * RoundEven((scroll - m_offset_to_center) / m_slider_height);
}

// The look of a row at distance a from the centre, for row height h. It is opaque up to h/2 and
// gone at 2h; its scale falls to 0.5 at 0.75h and stays there. For h = 40 and a = 20 the side
// shift is half, alpha 1 and scale 0.67; at a = 40 the shift is full, alpha 0.67 and scale 0.5.
AvatarCustomizationEditScreen::Layout AvatarCustomizationEditScreen::layoutAt(float a, float h) {
    Layout l;
    l.x_fraction = Engine::Mathf::Clamp01(a / h);
    l.alpha = 1 - Engine::Mathf::Clamp01((a - h / 2) / (1.5f * h));
    l.scale = a == 0 ? 1.0f : 1 - std::clamp(a / (1.5f * h), 0.0f, 0.5f);
    return l;
}

// Moves the scroll, then lays out the spawned rows from it. A drag moves the scroll directly, its
// end picks the row to snap to, and with no swipe the scroll glides to that row. A forced call
// without a swipe lands on the target at once.
void AvatarCustomizationEditScreen::updateSliders(bool force) {
    // Once the glide has run its time there is nothing left to move. Whatever wants the column to
    // move again must first reset m_arrow_tick_passed.
    if (!force && m_arrow_tick_passed >= m_arrow_tick_speed) return;
    const InputHandler* input = InputHandler::exists() ? InputHandler::instance() : nullptr;
    const InputHandler::SwipeState s = input ? input->GetSwipeState() : InputHandler::SwipeState::None;
    if (s == InputHandler::SwipeState::Done) {
        m_arrow_tick_passed = 0;
        m_target_option_height = snappedTarget(m_current_scroll);
    } else if (s == InputHandler::SwipeState::Active) {
        m_arrow_tick_passed = 0;
        const float dy = input->GetSwipeDeltaCurrent().y;
        // The clamp keeps the first and last rows from being dragged past the centre.
        if (dy != 0) m_current_scroll = std::clamp(m_current_scroll + kSwipeFactor * dy, m_offset_to_center, m_max_scroll);
    } else {
        // A forced call takes the whole duration as passed, which makes the fraction below 1.
        const float t = force ? m_arrow_tick_speed
                              : std::clamp(m_arrow_tick_passed + static_cast<float>(Engine::Time::deltaTime()), 0.0f,
                                           m_arrow_tick_speed);
        m_arrow_tick_passed = t;
        // The lerp starts from the present scroll, not from where the glide began, so it covers a
        // growing share of what is left. With 0.2 s and frames of 0.05 s the shares are 0.25, 0.5,
        // 0.75 and 1, and the last one lands exactly on the target. The test for zero avoids a
        // division by a zero duration.
        m_current_scroll = Engine::Mathf::Lerp(m_current_scroll, m_target_option_height,
                                               m_arrow_tick_speed > 0 ? t / m_arrow_tick_speed : 1.0f);
    }
    const float h = m_slider_height;
    for (int i = 0; i < m_spawned_sliders && i < static_cast<int>(m_all_edit_sliders.size()); ++i) {
        AvatarCustomizationSlider* slider = m_all_edit_sliders[static_cast<std::size_t>(i)].get();
        BubbleNode2* bubble = slider ? slider->m_option_bubble.get() : nullptr;
        if (!bubble) continue;
        // The open option is placed by the expand and collapse tasks; laying it out here as well
        // would fight their movement.
        if (m_slider_state != SliderState::Collapsed && slider == m_active_slider.get()) continue;
        // Row i is at the centre when the scroll equals the offset plus i row heights, so a larger
        // scroll brings up later rows.
        const float y = m_current_scroll - static_cast<float>(i) * h;
        const float a = std::fabs(y - m_offset_to_center);
        const Layout l = layoutAt(a, h);
        const Engine::RectTransform* rect = Rect(bubble);
        const float w = rect ? rect->sizeDelta().x : bubble->isolatedSize.x;
        // Rows slide sideways as they leave the centre, by up to a quarter of their width at one
        // row's distance.
        bubble->SetIsolatedPos(Engine::Vector2(Engine::Mathf::Lerp(0, w / 4, l.x_fraction), y));
        slider->setAlpha(l.alpha);
        bubble->SetScale(l.scale);
    }
}

// Arms the option that rests at the centre, or none while the column is between rows. With a
// height of 40, a scroll 80.3 past the offset rounds to 80, which leaves no remainder, so row 2 is
// chosen; at 60 the remainder is 20 and no row is.
void AvatarCustomizationEditScreen::snapAndChoose() {
    const float d = m_current_scroll - m_offset_to_center;
    const float r = RoundEven(std::fabs(d));
    const float e = m_slider_height != 0 ? std::fmod(r, m_slider_height) : 0;
    // The two ends count as resting places even when rounding leaves a remainder, as a row height
    // that is not whole can do. The tolerance then decides whether the row is taken.
    if (e == 0 || m_current_scroll == m_offset_to_center || m_current_scroll == m_max_scroll) {
        if (std::fabs(e) <= kSnapTolerance)
            setSlider(static_cast<std::int32_t>(RoundEven(d / m_slider_height)));
        else
            setSlider(-1);
        const float b = d / m_slider_height;
        const float g = RoundEven(b);
        // Takes out the small error that the rounding above let pass. At 80.3 with a height of 40,
        // b is 2.0075, which is not near enough to 2, so it moves down by the frame time. The
        // clamp to floor and ceiling stops it at 2 instead of letting it overshoot.
        if (!aboutEqual(b, g)) {
            const float dt = static_cast<float>(Engine::Time::deltaTime());
            const float delta = b - std::trunc(b) >= 0.5f ? dt : -dt;
            m_current_scroll = m_offset_to_center + m_slider_height * std::clamp(b + delta, std::floor(b), std::ceil(b));
        }
    } else {
        setSlider(-1);
    }
}

// The tolerance is relative, 0.1 % of the larger value. Compared with zero it therefore accepts
// only an exact zero, so at row 0 the scroll is drawn all the way to the offset.
bool AvatarCustomizationEditScreen::aboutEqual(float x, float y) {
    return std::fabs(x - y) <= std::max(std::fabs(x), std::fabs(y)) * 0.001f;
}

// Only the active option has a press action; the others get a null one, so rows off the centre
// can't be opened. The badge is red on the active option and takes the background colour on the
// rest.
void AvatarCustomizationEditScreen::armOption(AvatarCustomizationSlider* slider, bool active) {
    AvatarCustomizationMenu2* m = menu();
    BubbleNode2* bubble = slider ? slider->m_option_bubble.get() : nullptr;
    if (!m || !bubble) return;
    const Engine::Color colour = active ? m->m_option_active_color : m->m_option_inactive_color;
    if (Engine::Image* bg = bubble->iconBG.get()) bg->color = colour;
    if (Engine::Image* badge = bubble->badge.get()) badge->color = active ? Engine::Color(1, 0, 0, 1) : colour;
    if (active) {
        Engine::Ref<AvatarCustomizationEditScreen> self(this);
        bubble->SetAction([self](BubbleNode2* b) {
            if (self) self->onExpandOption(b);
        });
    } else {
        bubble->SetAction(nullptr);
    }
}

// Changes the active option, with -1 for none. The present index is ignored, which matters because
// snapAndChoose calls this on every frame it runs. Indices outside the list are ignored too.
void AvatarCustomizationEditScreen::setSlider(std::int32_t index) {
    const int count = static_cast<int>(m_all_edit_sliders.size());
    if (index < -1 || index > count - 1 || count == 0 || index == m_active_slider_index) return;
    // The old option is disarmed before the active slider is replaced, so there are never two
    // armed by this method.
    if (AvatarCustomizationSlider* previous = m_active_slider.get()) armOption(previous, false);
    if (index == -1) {
        m_active_slider_index = -1;
        m_active_slider.reset();
        return;
    }
    m_active_slider_index = index;
    m_active_slider = m_all_edit_sliders[static_cast<std::size_t>(index)];
    armOption(m_active_slider.get(), true);
}

// The other rows are only made transparent, not destroyed. The forced updateSliders in
// collapseOption gives them their alpha back.
void AvatarCustomizationEditScreen::hideOptions() {
    for (int i = 0; i < m_spawned_sliders && i < static_cast<int>(m_all_edit_sliders.size()); ++i)
        if (AvatarCustomizationSlider* s = m_all_edit_sliders[static_cast<std::size_t>(i)].get();
            s && s != m_active_slider.get())
            s->setAlpha(0);
}

// --- Expanding ---

void AvatarCustomizationEditScreen::onExpandOption(BubbleNode2*) {
    if (transitioning()) return;
    AvatarCustomizationSlider* slider = m_active_slider.get();
    if (!slider) return;
    m_inside_slider = true;
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    const ZoomLevel* current = controls ? controls->CurrentZoomLevel() : nullptr;
    const std::string now = current ? current->m_zoom_name : std::string();
    if (!slider->m_zoom_level_name.empty() && controls && slider->m_zoom_level_name != now) {
        controls->setZoomLevel(slider->m_zoom_level_name);
        slider->onOpenSlider();
        StartCoroutine(shutterDelayedExpand());
    } else {
        slider->onOpenSlider();
        prepareExpandOptionArea();
        createExpandBubbles();
    }
    if (!ZorvikDynamicReality::isMagicWindow()) StartCoroutine(moveBubblesToArrows());
}

// In stereo the level jump happens behind the shutter, so the bubbles change once it is closed.
// The magic window moves the camera in view, so there the area opens alongside the move.
Engine::Coroutine AvatarCustomizationEditScreen::shutterDelayedExpand() {
    if (!ZorvikDynamicReality::isMagicWindow()) {
        auto closed = Engine::WaitUntil([] { return ShutterClosed(); });
        co_await closed;
    }
    prepareExpandOptionArea();
    createExpandBubbles();
}

void AvatarCustomizationEditScreen::prepareExpandOptionArea() {
    StartCoroutine(expandOptionTask());
    // From here on, back and save concern the open option and no longer the screen.
    pointBackAndSaveTo(&AvatarCustomizationEditScreen::onBackFromOption, &AvatarCustomizationEditScreen::onSaveFromOption);
    destroyScrollBubbles();
    hideOptions();
}

// Grows the option's box from a height of 30 to 60 and marks it Expanded when the camera rests. A
// second start while opening or open ends at once, which keeps the offsets below from being
// applied twice.
Engine::Coroutine AvatarCustomizationEditScreen::expandOptionTask() {
    if (m_slider_state == SliderState::Expanded || m_slider_state == SliderState::Expanding) co_return;
    m_slider_state = SliderState::Expanding;
    // Held as handles because the task spans several frames, and the parts are tested again on
    // each of them.
    Engine::Ref<AvatarCustomizationSlider> slider = m_active_slider;
    Engine::Ref<BubbleNode2> bubble(slider ? slider->m_option_bubble.get() : nullptr);
    Engine::Ref<AvatarCustomizationMenu2> m(menu());
    if (bubble) {
        const Engine::Vector2 at = bubble->isolatedPosition;
        // collapseOptionTask takes the same 22 units off again; the two must stay equal or the
        // option drifts with each opening.
        bubble->MoveIsolatedTo(Engine::Vector2(at.x, at.y + 22));
        bubble->transform()->SetAsFirstSibling();
        // The open option must not react to another press; collapseOptionTask gives the action
        // back.
        bubble->SetAction(nullptr);
        if (RaycastMask* mask = bubble->gameObject()->GetComponentInChildren<RaycastMask>(true))
            Engine::Object::Destroy(mask);
    }
    Engine::RectTransform* bg = bubble && bubble->iconBG ? Rect(bubble->iconBG.get()) : nullptr;
    Engine::RectTransform* mask = bg ? ParentRect(bg) : nullptr;
    Engine::RectTransform* body = bubble && bubble->bubble ? Rect(bubble->bubble.get()) : nullptr;
    Engine::RectTransform* title = bubble && bubble->m_title ? Rect(bubble->m_title.get()) : nullptr;
    if (bg) {
        if (m) {
            bubble->iconBG->sprite = m->m_option_expanded;
            bubble->iconBG->color = Engine::Color::white;
        }
        bg->SetSizeDelta(Engine::Vector2(bg->sizeDelta().x, 60));
        // The background jumps to its full height, lowered by 30. In the loop its parent goes down
        // by L/2 while it goes up by L/2, so the two shifts cancel out.
        bg->SetAnchoredPosition(bg->anchoredPosition() + Engine::Vector2(0, -30));
    }
    // Taken after the background was lowered. The loop works from these fixed starts, so frame
    // steps don't add up errors.
    const Engine::Vector2 bgAt = bg ? bg->anchoredPosition() : Engine::Vector2();
    const Engine::Vector2 maskAt = mask ? mask->anchoredPosition() : Engine::Vector2();
    const Engine::Vector2 bodyAt = body ? body->anchoredPosition() : Engine::Vector2();
    const Engine::Vector2 titleAt = title ? title->anchoredPosition() : Engine::Vector2();
    // In the magic window the growth takes half a second, at 2 per second. Elsewhere it starts at
    // 0.999, so a first frame of 0.5 ms or more completes it with no visible animation.
    float t = ZorvikDynamicReality::isMagicWindow() ? 0.0f : 0.999f;
    Engine::Ref<Engine::RectTransform> bgRef(bg), maskRef(mask), bodyRef(body), titleRef(title);
    for (;;) {
        t = Engine::Mathf::Clamp01(t + 2 * static_cast<float>(Engine::Time::deltaTime()));
        const float L = 30 * t;
        if (bgRef) bgRef->SetAnchoredPosition(bgAt + Engine::Vector2(0, L / 2));
        for (Engine::RectTransform* r : {maskRef.get(), bodyRef.get()})
            if (r) {
                r->SetSizeDelta(Engine::Vector2(r->sizeDelta().x, 30 + L));
                r->SetAnchoredPosition((r == maskRef.get() ? maskAt : bodyAt) - Engine::Vector2(0, L / 2));
            }
        if (titleRef) titleRef->SetAnchoredPosition(titleAt);
        if (t >= 1) break;
        co_await Engine::NextFrame();
    }
    {
        // Expanded is set only when the controls are at rest, or gone. Until then the option's
        // back and save handlers refuse presses.
        auto still = Engine::WaitUntil([] {
            AvatarCustomizationControls* c = AvatarCustomizationControls::s_open_instance();
            return !c || !c->Transitioning();
        });
        co_await still;
    }
    m_slider_state = SliderState::Expanded;
}

// Shows one bubble for each tool the active option offers, from the bit mask of
// getExpandRequirements. With a single tool there is nothing to choose, so that tool opens
// directly.
void AvatarCustomizationEditScreen::createExpandBubbles() {
    AvatarCustomizationSlider* slider = m_active_slider.get();
    AvatarCustomizationMenu2* m = menu();
    if (!slider || !m) return;
    std::int32_t mask = 0;
    const std::int32_t n = slider->getExpandRequirements(mask);
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    if (n == 1) {
        // Remembers that the tool was opened without a row of tools before it, which
        // processBackFromSubOption uses to decide how far back to go.
        m_expanded_into_sub_option = true;
        if (mask & AvatarCustomizationSlider::Style) {
            onSelectStyle(nullptr);
        } else if (mask & AvatarCustomizationSlider::Pattern) {
            m_current_arrows_type = AvatarCustomizationSlider::PatternBased;
            prepForEditArrows();
            createEditArrowsArea(EditTarget::Pattern);
        } else if (mask & AvatarCustomizationSlider::Color) {
            onSelectColor(nullptr);
        } else if ((mask & AvatarCustomizationSlider::Optional) && slider->m_optional_action) {
            slider->m_optional_action(nullptr);
        }
        return;
    }
    m_expanded_into_sub_option = false;
    BubbleNode2* option = slider->m_option_bubble.get();
    if (!option) return;
    Engine::GameObject* wrapper = Engine::GameObject::Create("Expanded Bubbles Wrapper");
    auto* rect = wrapper->AddComponent<Engine::RectTransform>();
    wrapper->transform()->SetParent(option->transform()->parent(), false);
    rect->SetAnchoredPosition3D(Engine::Vector3(0, -75, 0));
    wrapper->transform()->SetLocalRotation(Engine::Quaternion::identity);
    wrapper->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    m_expanded_bubbles_wrapper = Engine::Ref<Engine::RectTransform>(rect);
    struct Tool {
        std::int32_t bit;
        const char* name;
        Engine::Ref<BubbleNode2>* slot;
    };
    const Tool tools[] = {{AvatarCustomizationSlider::Style, "STYLE", &m_style_bubble},
                          {AvatarCustomizationSlider::Pattern, "PATTERN", &m_pattern_bubble},
                          {AvatarCustomizationSlider::Color, "COLOR", &m_color_bubble},
                          {AvatarCustomizationSlider::Optional, "OPTIONAL", &m_optional_bubble}};
    // Centres the row about 0. With a step of 50, three tools stand at -50, 0 and 50, and four at
    // -75, -25, 25 and 75.
    float x = -static_cast<float>(n - 1) * k_expand_x_step / 2;
    for (const Tool& tool : tools) {
        if (!(mask & tool.bit)) continue;
        std::shared_ptr<Engine::Sprite> icon;
        Engine::Color colour = Engine::Color::white;
        BubbleAction action;
        switch (tool.bit) {
            case AvatarCustomizationSlider::Style:
                icon = slider->m_style_icon_override ? slider->m_style_icon_override : m->m_style_icon;
                action = [self](BubbleNode2* b) {
                    if (self) self->onSelectStyle(b);
                };
                break;
            case AvatarCustomizationSlider::Pattern:
                icon = slider->m_pattern_icon_override ? slider->m_pattern_icon_override : m->m_pattern_icon;
                action = [self](BubbleNode2* b) {
                    if (self) self->onSelectPattern(b);
                };
                break;
            case AvatarCustomizationSlider::Color:
                icon = slider->m_color_icon_override ? slider->m_color_icon_override : m->m_color_icon;
                action = [self](BubbleNode2* b) {
                    if (self) self->onSelectColor(b);
                };
                break;
            default: {
                icon = slider->m_optional_icon;
                colour = slider->m_optional_color;
                // This action belongs to the slider, so it holds the slider rather than the
                // screen, and looks for the action again at the time of the press.
                Engine::Ref<AvatarCustomizationSlider> s(slider);
                action = [s](BubbleNode2* b) {
                    if (s && s->m_optional_action) s->m_optional_action(b);
                };
                break;
            }
        }
        BubbleNode2* b = createIsolatedBubbleAt(tool.name, "", option->isolatedPosition, Engine::Vector2(x, 0),
                                                Engine::Vector2(35, 35), icon, colour, std::move(action));
        if (b) {
            // The optional tool is left out of the default background, as it brings a colour of
            // its own.
            if (tool.bit != AvatarCustomizationSlider::Optional && m->m_default_bubble_bg) b->SetIconBG(m->m_default_bubble_bg);
            m->squareifyNode(b);
            b->PulseOnSelect(BubblePulse::PulseSelection::IconAndBubble, 0.3f, 1.3f);
            b->transform()->SetParent(wrapper->transform(), false);
            *tool.slot = Engine::Ref<BubbleNode2>(b);
        }
        x += k_expand_x_step;
    }
}

// The wrapper, parent of the tool bubbles, stays 2 s longer so that they aren't cut off with it at
// once. The handles are cleared immediately, so createExpandBubbles can build a new row meanwhile.
void AvatarCustomizationEditScreen::destroyExpandBubbles() {
    for (Engine::Ref<BubbleNode2>* slot : {&m_style_bubble, &m_pattern_bubble, &m_color_bubble, &m_optional_bubble}) {
        if (BubbleNode2* b = slot->get()) b->OnBecomeDestroyed();
        slot->reset();
    }
    if (Engine::RectTransform* wrapper = m_expanded_bubbles_wrapper.get()) Engine::Object::Destroy(wrapper->gameObject(), 2.0);
    m_expanded_bubbles_wrapper.reset();
}

// Opens the arrows for whatever kind of value the slider steps through. With no items, patterns or
// blends, or with a value index of -1, the arrows area is not created.
void AvatarCustomizationEditScreen::onSelectStyle(BubbleNode2*) {
    AvatarCustomizationSlider* slider = m_active_slider.get();
    if (!slider) return;
    m_current_arrows_type = slider->getSliderType();
    prepForEditArrows();
    switch (m_current_arrows_type) {
        case AvatarCustomizationSlider::ItemBased:
            if (!slider->m_items.empty()) createEditArrowsArea(EditTarget::Style);
            break;
        case AvatarCustomizationSlider::PatternBased:
            if (slider->hasEditablePatterns()) createEditArrowsArea(EditTarget::Pattern);
            break;
        case AvatarCustomizationSlider::BlendBased:
            if (!slider->m_blends.empty()) createEditArrowsArea(EditTarget::Blend);
            break;
        case AvatarCustomizationSlider::SingleValueBased:
            if (slider->m_min_value_index != -1 && slider->m_max_value_index != -1) createEditArrowsArea(EditTarget::Value);
            break;
        default: break;
    }
}

void AvatarCustomizationEditScreen::onSelectPattern(BubbleNode2*) {
    m_current_arrows_type = AvatarCustomizationSlider::PatternBased;
    prepForEditArrows();
    createEditArrowsArea(EditTarget::Pattern);
}

// --- Collapsing ---

void AvatarCustomizationEditScreen::onCollapseOption(BubbleNode2*) {
    m_inside_slider = false;
    AvatarCustomizationSlider* slider = m_active_slider.get();
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    const ZoomLevel* current = controls ? controls->CurrentZoomLevel() : nullptr;
    const std::string now = current ? current->m_zoom_name : std::string();
    // Kept in a member because collapseOption may run only after the wait for the shutter, when
    // the controls can already report the new level.
    m_collapse_moves_camera = controls && now != m_zoom_level_name;
    if (m_collapse_moves_camera) {
        controls->setZoomLevel(m_zoom_level_name);
        if (slider) slider->onCloseSlider();
        StartCoroutine(shutterDelayedCollapse());
    } else {
        if (slider) slider->onCloseSlider();
        collapseOption();
    }
    if (!ZorvikDynamicReality::isMagicWindow()) StartCoroutine(detachBubblesFromArrows());
}

Engine::Coroutine AvatarCustomizationEditScreen::shutterDelayedCollapse() {
    if (!ZorvikDynamicReality::isMagicWindow()) {
        auto closed = Engine::WaitUntil([] { return ShutterClosed(); });
        co_await closed;
    }
    collapseOption();
}

// Takes the open area down and brings the column back. Both tasks are started on the menu, so they
// are not among this screen's own coroutines.
void AvatarCustomizationEditScreen::collapseOption() {
    AvatarCustomizationMenu2* m = menu();
    if (m) m->StartCoroutine(collapseOptionTask());
    createScrollBubbles();
    // Only a camera move closes the shutter; without one the area goes at once.
    if (m) m->StartCoroutine(destroyEditArrowsArea(m_collapse_moves_camera));
    destroyExpandBubbles();
    // Restores the rows that hideOptions made transparent, without waiting for the option to
    // finish closing.
    updateSliders(true);
    destroyColorBubbles();
    if (ColorWheel* wheel = m_open_wheel.get()) Engine::Object::Destroy(wheel);
    m_open_wheel.reset();
    pointBackAndSaveTo(&AvatarCustomizationEditScreen::onBackBubble, &AvatarCustomizationEditScreen::onSaveFromEditScreen);
}

// Undoes expandOptionTask step by step and sets Collapsed at the end, which lets Update scroll
// again. It runs on the menu, hence the handle to the screen that is tested before the last write.
Engine::Coroutine AvatarCustomizationEditScreen::collapseOptionTask() {
    if (m_slider_state == SliderState::Collapsed || m_slider_state == SliderState::Collapsing) co_return;
    m_slider_state = SliderState::Collapsing;
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    Engine::Ref<AvatarCustomizationSlider> slider = m_active_slider;
    Engine::Ref<BubbleNode2> bubble(slider ? slider->m_option_bubble.get() : nullptr);
    Engine::Ref<AvatarCustomizationMenu2> m(menu());
    if (bubble) {
        const Engine::Vector2 at = bubble->isolatedPosition;
        bubble->SetIsolatedPos(at);
        bubble->MoveIsolatedTo(Engine::Vector2(at.x, at.y - 22));
        bubble->SetAction([self](BubbleNode2* b) {
            if (self) self->onExpandOption(b);
        });
    }
    Engine::Ref<Engine::RectTransform> bg(bubble && bubble->iconBG ? Rect(bubble->iconBG.get()) : nullptr);
    Engine::Ref<Engine::RectTransform> mask(bg ? ParentRect(bg) : nullptr);
    Engine::Ref<Engine::RectTransform> body(bubble && bubble->bubble ? Rect(bubble->bubble.get()) : nullptr);
    Engine::Ref<Engine::RectTransform> title(bubble && bubble->m_title ? Rect(bubble->m_title.get()) : nullptr);
    const Engine::Vector2 bgAt = bg ? bg->anchoredPosition() : Engine::Vector2();
    const Engine::Vector2 maskAt = mask ? mask->anchoredPosition() : Engine::Vector2();
    const Engine::Vector2 bodyAt = body ? body->anchoredPosition() : Engine::Vector2();
    const Engine::Vector2 titleAt = title ? title->anchoredPosition() : Engine::Vector2();
    float t = ZorvikDynamicReality::isMagicWindow() ? 0.0f : 0.999f;
    for (;;) {
        t = Engine::Mathf::Clamp01(t + 2 * static_cast<float>(Engine::Time::deltaTime()));
        const float L = 30 * t;
        if (bg) bg->SetAnchoredPosition(bgAt - Engine::Vector2(0, L / 2));
        for (Engine::RectTransform* r : {mask.get(), body.get()})
            if (r) {
                r->SetSizeDelta(Engine::Vector2(r->sizeDelta().x, 60 - L));
                r->SetAnchoredPosition((r == mask.get() ? maskAt : bodyAt) + Engine::Vector2(0, L / 2));
            }
        if (title) title->SetAnchoredPosition(titleAt);
        if (t >= 1) break;
        co_await Engine::NextFrame();
    }
    if (bubble && bubble->iconBG) {
        Engine::Image* image = bubble->iconBG.get();
        if (m) {
            image->sprite = m->m_option_collapsed;
            image->color = m->m_option_active_color;
        }
        // Puts back the mask that expandOptionTask destroyed, unless one is already there.
        if (!image->gameObject()->GetComponent<RaycastMask>()) image->gameObject()->AddComponent<RaycastMask>();
        if (bg) {
            bg->SetSizeDelta(Engine::Vector2(bg->sizeDelta().x, 30));
            // Closes the sum of the offsets: opening left the background at -30 + 15 = -15, the
            // loop above took it to -30, and these 30 bring it back to 0.
            bg->SetAnchoredPosition(bg->anchoredPosition() + Engine::Vector2(0, 30));
        }
    }
    {
        auto still = Engine::WaitUntil([] {
            AvatarCustomizationControls* c = AvatarCustomizationControls::s_open_instance();
            return !c || !c->Transitioning();
        });
        co_await still;
    }
    // Not before the camera rests, so no row can be scrolled or chosen during the move.
    if (self) self->m_slider_state = SliderState::Collapsed;
}

// --- Save and back per level ---

void AvatarCustomizationEditScreen::onSaveFromEditScreen(BubbleNode2* bubble) {
    if (transitioning()) return;
    onBackBubble(bubble);
}

// The changes are applied before the collapse, which calls onCloseSlider on the same slider.
void AvatarCustomizationEditScreen::onSaveFromOption(BubbleNode2*) {
    if (m_slider_state != SliderState::Expanded || transitioning()) return;
    if (AvatarCustomizationSlider* slider = m_active_slider.get()) slider->onApplyChanges();
    onCollapseOption(nullptr);
}

// With several tools, saving one returns to the row of tools and the option stays open. With one
// tool there is no such row, so the whole option is saved and closed. The selection is confirmed
// in both cases.
void AvatarCustomizationEditScreen::onSaveFromSubOption(BubbleNode2*) {
    if (m_slider_state != SliderState::Expanded || transitioning()) return;
    AvatarCustomizationSlider* slider = m_active_slider.get();
    if (!slider) return;
    std::int32_t mask = 0;
    if (slider->getExpandRequirements(mask) > 1)
        respawnExpandedOption();
    else
        onSaveFromOption(nullptr);
    slider->onConfirmSelection();
    m_expanded_into_sub_option = false;
}

// Goes from a tool back to the row of tools. With one tool or none there is no row to show, so the
// option collapses instead.
void AvatarCustomizationEditScreen::respawnExpandedOption() {
    AvatarCustomizationSlider* slider = m_active_slider.get();
    std::int32_t mask = 0;
    const std::int32_t n = slider ? slider->getExpandRequirements(mask) : 0;
    if (AvatarCustomizationMenu2* m = menu()) m->StartCoroutine(destroyEditArrowsArea(false));
    if (n <= 1) {
        onCollapseOption(nullptr);
        return;
    }
    createExpandBubbles();
    pointBackAndSaveTo(&AvatarCustomizationEditScreen::onBackFromOption, &AvatarCustomizationEditScreen::onSaveFromOption);
}

// Asks whether to drop unsaved changes and leaves the answer in the dialog's last button. That is
// cleared first, so a caller reading none knows that nothing had changed, and does not act on an
// older answer.
Engine::Coroutine AvatarCustomizationEditScreen::detectChanges() {
    DialogBox::Class().lastButtonPressed = DialogButtons::none;
    Engine::Ref<AvatarCustomizationSlider> slider = m_active_slider;
    if (!slider || !slider->hasChanges()) co_return;
    slider->onCleanupForPopup();
    Engine::Ref<AvatarCustomizationMenu2> m(menu());
    // Dims the avatar's menu and blocks its input while the question stands; both are restored
    // after the answer.
    if (m) SetGroup(m->m_on_avatar_canvas_group.get(), AvatarCustomizationMenu2::kDimmedAlpha, false);
    float d = 0;
    if (m && m->m_popup_bubbles && Head::exists())
        if (Engine::Transform* body = Head::instance()->Body())
            d = Engine::Vector3::Distance(m->m_popup_bubbles->transform()->position(), body->position());
    if (NodeUI* dialogs = DialogBox::ui()) {
        // The dialog stands 0.02 nearer than the popup bubbles' distance from the body, so at 1.5
        // it is placed at 1.48. Without bubbles or a head the distance stays 0.
        auto params = DialogBoxParams(LocalizedStrings::AvatarCust_2_0_Msg_Change_Detect)
                          .WithButtons(DialogButtons::yesNo)
                          .WithZOffset(d - 0.02f);
        Engine::Coroutine ask = dialogs->DialogTask(std::move(params));
        co_await std::move(ask);
    }
    if (m) SetGroup(m->m_on_avatar_canvas_group.get(), 1, true);
}

void AvatarCustomizationEditScreen::onBackFromOption(BubbleNode2*) {
    if (m_slider_state != SliderState::Expanded || transitioning()) return;
    StartCoroutine(processBackFromOption());
}

// No keeps the option open and restores what was cleaned up for the dialog. Yes reverts the
// changes and closes; if no question was needed it just closes.
Engine::Coroutine AvatarCustomizationEditScreen::processBackFromOption() {
    {
        Engine::Coroutine ask = detectChanges();
        co_await std::move(ask);
    }
    Engine::Ref<AvatarCustomizationSlider> slider = m_active_slider;
    const DialogButtons pressed = DialogBox::m_lastButtonPressed();
    if (pressed == DialogButtons::no) {
        if (slider) slider->onRecoverFromPopup();
        co_return;
    }
    if (pressed == DialogButtons::yes && slider) slider->onRevertChanges();
    onCollapseOption(nullptr);
}

void AvatarCustomizationEditScreen::onBackFromSubOption(BubbleNode2*) {
    if (m_slider_state != SliderState::Expanded || transitioning()) return;
    StartCoroutine(processBackFromSubOption());
}

// Leaves a tool. A question is asked when the option has a single tool, or was opened straight
// into one and has changes; otherwise only this tool is undone and the row of tools returns.
Engine::Coroutine AvatarCustomizationEditScreen::processBackFromSubOption() {
    Engine::Ref<AvatarCustomizationSlider> slider = m_active_slider;
    if (!slider) co_return;
    std::int32_t mask = 0;
    const bool single = slider->getExpandRequirements(mask) == 1;
    auto undoTool = [this, &slider] {
        // Read before the row is rebuilt, so that the revert applies to the tool being left even
        // if rebuilding changes the current type.
        const AvatarCustomizationSlider::Type type = m_current_arrows_type;
        respawnExpandedOption();
        slider->revertSliderOnly(type);
        slider->onCancelSelection();
    };
    if (single || (m_expanded_into_sub_option && slider->hasChanges())) {
        {
            Engine::Coroutine ask = detectChanges();
            co_await std::move(ask);
        }
        switch (DialogBox::m_lastButtonPressed()) {
            // No question was asked, so there is nothing to revert for the whole option. One
            // opened straight into its tool closes; otherwise the tool alone is undone.
            case DialogButtons::none:
                if (m_expanded_into_sub_option)
                    onCollapseOption(nullptr);
                else
                    undoTool();
                break;
            case DialogButtons::no: slider->onRecoverFromPopup(); break;
            case DialogButtons::yes:
                slider->onRevertChanges();
                onCollapseOption(nullptr);
                break;
            default: break;
        }
    } else {
        undoTool();
    }
    m_expanded_into_sub_option = false;
}

// --- View mode ---

void AvatarCustomizationEditScreen::OnViewModeChanged(const void*, ViewModeChanged&) {
    handleScrollActions();
    refreshScrollBubblesSize();
    refreshArrows();
    refreshColorWheel();
}

}  // namespace Zorvik
