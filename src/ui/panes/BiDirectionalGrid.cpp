/*
 * Shows several lists as rows of one vertical stack and moves through them by swipes or by the
 * arrows around them. BeginBuild sets sizes and limits, AddRow and FinishRow handle one list at a
 * time, and FinishBuild places the arrows and lets Update start. From then on m_current_scroll
 * drives everything: input or snapping changes it, the row it rests on becomes active, and
 * updateGrids works out scale and alpha of the rows from their distance to it. destroyGrid stops
 * this and shrinks the object away.
 */
#include "ui/panes/BiDirectionalGrid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "facts/MenuSources.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BiDirectionalGrid, "Zorvik.BiDirectionalGrid");

namespace Zorvik {

namespace {

Engine::Image* ImageOf(const Engine::Ref<Engine::RectTransform>& rect) {
    return rect ? rect->gameObject()->GetComponent<Engine::Image>() : nullptr;
}

void SetAlpha(Engine::Image* image, float alpha) {
    if (image) image->color = Engine::Color(1, 1, 1, alpha);
}

// Changes one coordinate and keeps the other two. A missing rect is skipped, so a grid set up
// without one of its arrows still works.
void SetX(const Engine::Ref<Engine::RectTransform>& rect, float x) {
    if (!rect) return;
    const Engine::Vector3 p = rect->anchoredPosition3D();
    rect->SetAnchoredPosition3D(Engine::Vector3(x, p.y, p.z));
}

void SetY(const Engine::Ref<Engine::RectTransform>& rect, float y) {
    if (!rect) return;
    const Engine::Vector3 p = rect->anchoredPosition3D();
    rect->SetAnchoredPosition3D(Engine::Vector3(p.x, y, p.z));
}

// Takes t as given, without holding it to 0..1; updateGrids clamps its values before the call.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void BiDirectionalGrid::RegisterFields(Engine::ComponentFields<BiDirectionalGrid>& f) {
    f.Add("m_bubbles", &BiDirectionalGrid::m_bubbles);
    f.Add("m_left_arrow", &BiDirectionalGrid::m_left_arrow);
    f.Add("m_right_arrow", &BiDirectionalGrid::m_right_arrow);
    f.Add("m_up_arrow", &BiDirectionalGrid::m_up_arrow);
    f.Add("m_down_arrow", &BiDirectionalGrid::m_down_arrow);
    f.Add("m_grid_wrapper", &BiDirectionalGrid::m_grid_wrapper);
    f.Add("m_grids_mask", &BiDirectionalGrid::m_grids_mask);
    f.Add("m_grids_mask_img", &BiDirectionalGrid::m_grids_mask_img);
    f.Add("m_active_background", &BiDirectionalGrid::m_active_background);
    f.Add("m_scroll_speed", &BiDirectionalGrid::m_scroll_speed);
    f.Add("m_inactive_scale", &BiDirectionalGrid::m_inactive_scale);
}

// ---- building ----

void BiDirectionalGrid::BeginBuild(const Engine::Vector2& position, std::size_t lists, int perRow, int bubbleGap,
                                   float rowGap, const Engine::Vector2& bubbleSize, int visibleRows) {
    m_rect_transform = Engine::Ref<Engine::RectTransform>(gameObject()->GetComponent<Engine::RectTransform>());
    m_left_arrow_img = Engine::Ref<Engine::Image>(ImageOf(m_left_arrow));
    m_right_arrow_img = Engine::Ref<Engine::Image>(ImageOf(m_right_arrow));
    m_up_arrow_img = Engine::Ref<Engine::Image>(ImageOf(m_up_arrow));
    m_down_arrow_img = Engine::Ref<Engine::Image>(ImageOf(m_down_arrow));
    m_row_gap = rowGap;
    // Fading starts one bubble height from the middle, so both values begin equal.
    m_row_height = m_fade_distance = bubbleSize.y;

    // Gaps lie between bubbles, one fewer than the bubbles: four of width 100 with a gap of 10
    // give 400 + 30 = 430. The height counts its row gaps the same way.
    const float width = bubbleSize.x * static_cast<float>(perRow) + static_cast<float>(bubbleGap * (perRow - 1));
    const float height =
        static_cast<float>(visibleRows - 1) * rowGap + bubbleSize.y * static_cast<float>(visibleRows);
    m_rect = Engine::Rect(position.x, position.y, width, height);
    if (m_rect_transform) m_rect_transform->SetAnchoredPosition3D(Engine::Vector3(position.x, position.y, 0));

    if (m_grids_mask_img) {
        if (auto* maskRect = m_grids_mask_img->gameObject()->GetComponent<Engine::RectTransform>()) {
            maskRect->SetSizeDelta(Engine::Vector2(width * 1.2f, width * 1.2f));
            maskRect->SetAnchoredPosition(Engine::Vector2());
        }
    }

    m_current_scroll = 0;
    // Replaces the registered field's value with two bubble heights per second.
    m_scroll_speed = 2 * bubbleSize.y;
    // The scroll that brings the last row to the middle: five lists of height 100 with a gap of 20
    // give 4 * 120 = 480. The test for zero keeps the unsigned lists - 1 from wrapping round.
    m_max_scroll = static_cast<float>(lists > 0 ? lists - 1 : 0) * (bubbleSize.y + rowGap);
    m_grids.clear();
    m_rowCounts.clear();
    m_active_grid = -1;
}

Grid* BiDirectionalGrid::AddRow(std::size_t e) {
    Grid* grid = m_bubbles ? m_bubbles->CreateGrid("Grid" + std::to_string(e)) : nullptr;
    // An entry is added even when no grid could be made, so that positions in m_grids keep
    // matching the lists; later loops skip the empty ones. The argument e only names the grid, so
    // rows have to be added in order.
    m_grids.push_back(GridSet{Engine::Ref<Grid>(grid),
                              Engine::Ref<Engine::RectTransform>(
                                  grid ? grid->gameObject()->GetComponent<Engine::RectTransform>() : nullptr)});
    return grid;
}

void BiDirectionalGrid::FinishRow(std::size_t e, Grid* grid) {
    // Needs a grid that is not null and its entry already in m_grids. Rows start with scrolling
    // and selection off; SetActiveRow switches selection on for the row that becomes active.
    grid->enableScrolling(false);
    grid->enableNodeSelect(false);
    // The row's own arrows go, because the shared left and right arrows scroll whichever row is
    // active.
    if (grid->leftArrow) Engine::Object::Destroy(grid->leftArrow->gameObject());
    if (grid->rightArrow) Engine::Object::Destroy(grid->rightArrow->gameObject());
    grid->leftArrow = {};
    grid->rightArrow = {};
    Engine::Transform* t = grid->transform();
    if (m_grid_wrapper) t->SetParent(m_grid_wrapper->transform(), false);
    t->SetLocalScale(Engine::Vector3(1, 1, 1));
    t->SetLocalRotation(Engine::Quaternion::identity);
    // Row e hangs e steps below the wrapper's origin: with a step of 120, row 2 is at -240, and a
    // scroll of 240 lifts it to the middle.
    const Engine::Vector3 at(0, -static_cast<float>(e) * RowStep(), 0);
    if (auto* rect = m_grids[e].m_transform.get())
        rect->SetAnchoredPosition3D(at);
    else
        t->SetLocalPosition(at);
}

void BiDirectionalGrid::FinishBuild() {
    const float width = m_rect.width;
    const float height = m_rect.height;
    SetY(m_left_arrow, 0);
    SetY(m_right_arrow, 0);
    const float arrowWidth = m_left_arrow_img ? m_left_arrow_img->rectTransform()->rect().width : 0.0f;
    // One spread serves both sides, taken from the left arrow's width; without an image that width
    // counts as 0.
    setLeftRightSpread(width + arrowWidth);
    SetX(m_up_arrow, 0);
    SetX(m_down_arrow, 0);
    const float arrowHeight = m_up_arrow_img ? m_up_arrow_img->rectTransform()->rect().height : 0.0f;
    setUpDownSpread(height + arrowHeight);
    if (m_active_background) {
        if (auto* bar = m_active_background->gameObject()->GetComponent<Engine::RectTransform>()) {
            // Covers the active row and half a gap: a row of 100 with a gap of 20 gives 110.
            bar->SetSizeDelta(Engine::Vector2(width, m_row_gap * 0.5f + m_row_height));
            bar->SetAnchoredPosition(Engine::Vector2());
        }
    }
    // Set last, because Update returns until then and so does not run on a half-placed grid.
    m_built = true;
}

// ---- selection ----

int BiDirectionalGrid::NearestRow() const {
    const float step = RowStep();
    // Without this a grid that has no height would divide by zero below.
    if (step <= 0) return 0;
    const float q = m_current_scroll / step;
    const float whole = std::floor(q);
    // Rounds to the nearest row, with an exact half going down: at a step of 120 a scroll of 180
    // gives row 1 and 181 gives row 2.
    return static_cast<int>(q - whole > 0.5f ? whole + 1 : whole);
}

void BiDirectionalGrid::setSelectedIndex(int row, int index) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_grids.size()) return;
    // Put exactly on the row, so that updateVerticalScroll finds it as the nearest and makes it
    // active, unless an up or down arrow is being looked at. The item is then selected in the
    // active row.
    m_current_scroll = RowStep() * static_cast<float>(row);
    updateVerticalScroll();
    if (GridSet* active = activeGrid())
        if (Grid* grid = active->m_grid.get()) grid->setSelectedIndex(index, true);
}

void BiDirectionalGrid::setSelectedIndex(int index) {
    if (index < 0) return;
    std::size_t row = 0;
    // Turns a count over all rows into a row and a place in it: with rows of 5, 3 and 4 items,
    // index 6 becomes row 1, item 1. Empty rows are stepped over.
    std::size_t rest = static_cast<std::size_t>(index);
    // An index past the last row names no item: nothing changes.
    while (row < m_rowCounts.size() && rest >= m_rowCounts[row]) {
        rest -= m_rowCounts[row];
        ++row;
    }
    if (row >= m_rowCounts.size()) return;
    setSelectedIndex(static_cast<int>(row), static_cast<int>(rest));
}

void BiDirectionalGrid::showLabels(bool flag) {
    for (GridSet& set : m_grids)
        if (Grid* grid = set.m_grid.get()) grid->showLabels(flag);
}

// ---- arrows ----

void BiDirectionalGrid::setArrowsSize(const Engine::Vector2& size) {
    for (auto* arrow : {&m_left_arrow, &m_right_arrow, &m_up_arrow, &m_down_arrow})
        if (*arrow) {
            // Read before the size changes and written back after it, so that resizing leaves the
            // arrow where it was.
            const Engine::Vector3 at = (*arrow)->anchoredPosition3D();
            (*arrow)->SetSizeDelta(size);
            (*arrow)->SetAnchoredPosition3D(at);
        }
}

void BiDirectionalGrid::setLeftRightOffset(float y) {
    SetY(m_left_arrow, y);
    SetY(m_right_arrow, y);
}

void BiDirectionalGrid::setUpDownOffset(float x) {
    SetX(m_up_arrow, x);
    SetX(m_down_arrow, x);
}

void BiDirectionalGrid::setLeftRightSpread(float x) {
    SetX(m_left_arrow, -x);
    SetX(m_right_arrow, x);
}

void BiDirectionalGrid::setUpDownSpread(float y) {
    SetY(m_up_arrow, y);
    SetY(m_down_arrow, -y);
}

// ---- every frame ----

bool BiDirectionalGrid::IsOn(const Engine::GameObject* looked, const Engine::RectTransform* arrow) {
    if (!looked || !arrow) return false;
    // Climbs through the parents, because the object under the pointer may be a child of the
    // arrow.
    for (const Engine::Transform* t = looked->transform(); t; t = t->parent())
        if (t == arrow->transform()) return true;
    return false;
}

Engine::GameObject* BiDirectionalGrid::LookedAt() const {
    // In phone view an arrow works while it is held down, otherwise while it is looked at. Null
    // means no target, and IsOn then answers no.
    if (ZorvikDynamicReality::isMagicWindow())
        return InputHandler::exists() ? InputHandler::instance()->HeldDownItem() : nullptr;
    return GazeInputModule::exists() ? GazeInputModule::instance()->lookingAt() : nullptr;
}

void BiDirectionalGrid::Update() {
    if (!m_built || !m_swipe_enabled) return;
    InputHandler* input = InputHandler::exists() ? InputHandler::instance() : nullptr;
    if (input && input->GetSwipeState() == InputHandler::SwipeState::Active) {
        const Engine::Vector2 d = input->GetSwipeDeltaCurrent();
        // The larger axis decides: a swipe of (3, -8) is vertical and takes 8 off the scroll. On a
        // tie the swipe counts as horizontal, and with no movement neither branch runs.
        if (std::fabs(d.y) > std::fabs(d.x)) {
            m_current_scroll = std::clamp(m_current_scroll + d.y, 0.0f, m_max_scroll);
            updateArrows();
            // No row is active during a vertical swipe, so none can be selected from or scrolled
            // sideways.
            SetActiveRow(-1);
        } else if (d.x != 0) {
            updateActiveGrid();
            // Scrolling stays on for this row after the swipe, until SetActiveRow moves away from
            // it.
            if (GridSet* active = activeGrid())
                if (Grid* grid = active->m_grid.get()) grid->enableScrolling(true);
        }
    } else {
        updateVerticalScroll();
        if (activeGrid()) updateHorizontalScroll();
    }
    updateGrids();
}

void BiDirectionalGrid::updateVerticalScroll() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    // Held at exactly 0, which the equality test for the sound below relies on.
    timeToRepeat = std::max(timeToRepeat - dt, 0.0f);
    Engine::GameObject* looked = LookedAt();
    const bool up = IsOn(looked, m_up_arrow.get());
    const bool down = !up && IsOn(looked, m_down_arrow.get());
    if (up || down) {
        const float before = m_current_scroll;
        m_current_scroll = up ? std::max(m_current_scroll - m_scroll_speed * dt, 0.0f)
                              : std::min(m_current_scroll + m_scroll_speed * dt, m_max_scroll);
        SetActiveRow(-1);
        const bool moved = m_current_scroll != before;
        if (UISFX::exists() && timeToRepeat == 0) {
            const UISFX& sfx = *UISFX::instance();
            // A moving grid plays a tombolas sound if there are any; one stopped at its end plays
            // a keynegative one. The timer restarts only when a sound is played.
            if ((moved && !sfx.tombolas.empty()) || !moved) {
                timeToRepeat = kSoundRepeat_s;
                MenuSources::Play(UISFX::Pick(moved ? sfx.tombolas : sfx.keynegative));
            }
        }
    } else {
        const float target = static_cast<float>(NearestRow()) * RowStep();
        // Eases towards the nearest row by a share of the distance left: a frame of 0.02 s covers
        // a fifth, so 30 units become 24. The row turns active once it is close enough for
        // updateActiveGrid.
        m_current_scroll = Lerp(m_current_scroll, target, dt * 10);
        updateActiveGrid();
    }
    updateArrows();
}

void BiDirectionalGrid::updateArrows() {
    // Swipes and arrows clamp the scroll to exactly 0 or m_max_scroll, so the ends can be tested
    // for equality.
    SetAlpha(m_up_arrow_img.get(), m_current_scroll == 0 ? kInactiveAlpha : 1.0f);
    SetAlpha(m_down_arrow_img.get(), m_current_scroll == m_max_scroll ? kInactiveAlpha : 1.0f);
    SetY(m_grid_wrapper, m_current_scroll);
}

void BiDirectionalGrid::updateActiveGrid() {
    const int k = NearestRow();
    // Easing approaches its target gradually, so a small distance counts as arrived: for row 2 at
    // a step of 120, 239.8 makes it active and 239.7 does not.
    const bool within = std::fabs(static_cast<float>(k) * RowStep() - m_current_scroll) < 0.25f;
    SetActiveRow(within && static_cast<std::size_t>(k) < m_grids.size() ? k : -1);
}

void BiDirectionalGrid::SetActiveRow(int row) {
    // Update calls this on many frames with the same row; returning here keeps the scrolling that
    // a horizontal swipe switched on.
    if (row == m_active_grid) return;
    if (GridSet* old = activeGrid()) {
        if (Grid* grid = old->m_grid.get()) {
            grid->enableNodeSelect(false);
            grid->enableScrolling(false);
        }
    }
    // Changed between the two lookups: the old row has to be switched off while activeGrid still
    // finds it.
    m_active_grid = row;
    if (GridSet* now = activeGrid()) {
        if (Grid* grid = now->m_grid.get()) grid->enableNodeSelect(true);
        SetAlpha(m_active_background.get(), 1);
    } else {
        SetAlpha(m_active_background.get(), 0.33f);
    }
}

void BiDirectionalGrid::updateHorizontalScroll() {
    GridSet* active = activeGrid();
    Grid* grid = active ? active->m_grid.get() : nullptr;
    if (!grid) return;
    Engine::GameObject* looked = LookedAt();
    // The side arrows act on the active row alone, and the left one is asked first. Their dimming
    // below follows that row's own scroll limits.
    if (IsOn(looked, m_left_arrow.get()))
        grid->manualScroll(Engine::Vector2(-100, 0), false);
    else if (IsOn(looked, m_right_arrow.get()))
        grid->manualScroll(Engine::Vector2(100, 0), false);
    SetAlpha(m_left_arrow_img.get(),
             grid->scrollLeft == static_cast<float>(grid->minScrollLeft) ? kInactiveAlpha : 1.0f);
    SetAlpha(m_right_arrow_img.get(),
             grid->scrollLeft == static_cast<float>(grid->maxScrollLeft) ? kInactiveAlpha : 1.0f);
}

void BiDirectionalGrid::updateGrids() {
    const float step = RowStep();
    for (GridSet& set : m_grids) {
        Grid* grid = set.m_grid.get();
        Engine::RectTransform* rect = set.m_transform.get();
        if (!grid || !rect) continue;
        // Row positions are negative, so the sum is the distance from the middle: row 2 at -240
        // with a scroll of 120 is 120 away.
        const float d = std::fabs(m_current_scroll + rect->anchoredPosition().y);
        // Full size in the middle, shrinking to m_inactive_scale at one step and beyond: with 0.8,
        // a row half a step away is drawn at 0.9.
        const float scale = Lerp(1, m_inactive_scale, step > 0 ? std::clamp(d / step, 0.0f, 1.0f) : 0.0f);
        rect->transform()->SetLocalScale(Engine::Vector3(scale, scale, scale));
        const float fadeSpan = step * m_inactive_scale;
        // Opaque up to m_fade_distance, then fading out over fadeSpan. With a fade distance of
        // 100, a step of 120 and an inactive scale of 0.5 the span is 60, so a row 130 away gets
        // 0.5 and one 160 away gets 0. A span of zero hides it at once.
        const float alpha =
            d <= m_fade_distance
                ? 1.0f
                : Lerp(1, 0, fadeSpan > 0 ? std::clamp((d - m_fade_distance) / fadeSpan, 0.0f, 1.0f) : 1.0f);
        grid->setGridAlpha(alpha);
    }
}

// ---- destroying ----

void BiDirectionalGrid::destroyGrid() {
    // Cleared first so that Update no longer touches the rows. The object itself stays until
    // ShrinkAway has finished.
    m_built = false;
    for (GridSet& set : m_grids)
        if (Grid* grid = set.m_grid.get()) grid->DestroyGrid();
    m_grids.clear();
    m_rowCounts.clear();
    m_active_grid = -1;
    StartCoroutine(ShrinkAway());
}

Engine::Coroutine BiDirectionalGrid::ShrinkAway() {
    float t = 0;
    while (true) {
        if (t >= 1) {
            SetEnabled(false);
            Engine::Object::Destroy(gameObject());
            co_return;
        }
        // Grows by 2 per second, so the shrinking takes about half a second. The test for the end
        // is at the top of the loop, so scale 0 is set one frame before the object is destroyed.
        t = std::clamp(t + 2 * static_cast<float>(Engine::Time::deltaTime()), 0.0f, 1.0f);
        const float s = 1 - t;
        if (m_rect_transform) m_rect_transform->transform()->SetLocalScale(Engine::Vector3(s, s, s));
        co_await Engine::NextFrame();
    }
}

}  // namespace Zorvik
