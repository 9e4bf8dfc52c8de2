// Grid: building, filling and moving the columns, the item operations and
// the holders above and below. The scroll input is in GridScroll.cpp.

#include "ui/panes/Grid.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "facts/MenuSources.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/Ease.h"
#include "foundation/DetectedDevice.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/reality/ViewModeChanged.h"

// Shows a long item list through a small, fixed set of bubbles, arranged as the visible columns
// plus one spare. BuildLayout sizes the grid, clones the bubbles and fills the columns;
// updateColumns then shifts them sideways and refills a column that leaves one side with items for
// the other. Populate and IndexOf share one mapping between a bubble's place in its column and an
// item index, so the two must change together. updateColumns does not touch scrollLeft, so its
// callers keep that value in step with the columns. The remaining code selects items, stores the
// scroll offset by name, places bubbles above and below, shapes the mask and scroll quad, and
// anchors the arrows.
ZORVIK_REGISTER_COMPONENT(Zorvik::Grid, "Zorvik.Grid");

namespace Zorvik {

namespace {

// Size of a rectangle whose anchors meet, its anchored position kept.
void SizeInPlace(Engine::RectTransform* rect, const Engine::Vector2& size) {
    // A null rect is ignored, which lets BuildLayout pass a GetComponent result and the mask calls
    // pass grid.get() without a check.
    if (!rect) return;
    const Engine::Vector3 at = rect->anchoredPosition3D();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition3D(at);
}

// An unset reference is ignored, and the object is switched only when its state differs, so
// repeated ShowArrows calls during a scroll cost little.
void SetActive(const Engine::Ref<Engine::RectTransform>& rect, bool active) {
    if (rect && rect->gameObject()->activeSelf() != active) rect->gameObject()->SetActive(active);
}

}  // namespace

// Scroll state such as scrollLeft and columns is not registered, since BuildLayout computes it.
// m_total_size is registered, yet BuildLayout overwrites it.
void Grid::RegisterFields(Engine::ComponentFields<Grid>& f) {
    f.Add("bubbles", &Grid::bubbles);
    f.Add("itemsBG", &Grid::itemsBG);
    f.Add("itemTemplate", &Grid::itemTemplate);
    f.Add("top", &Grid::top);
    f.Add("back", &Grid::back);
    f.Add("grid", &Grid::grid);
    f.Add("leftArrow", &Grid::leftArrow);
    f.Add("rightArrow", &Grid::rightArrow);
    f.Add("m_constrained_collider", &Grid::m_constrained_collider);
    f.Add("m_constrained_filter", &Grid::m_constrained_filter);
    f.Add("m_total_size", &Grid::m_total_size);
    f.Add("scrollVec", &Grid::scrollVec);
    f.Add("scrollSpeed", &Grid::scrollSpeed);
    f.Add("scrollSpeedZone", &Grid::scrollSpeedZone);
    f.Add("bubbleType", &Grid::bubbleType);
    f.Add("magicArrowX", &Grid::magicArrowX);
    f.Add("magicArrowY", &Grid::magicArrowY);
}

// ---- columns ----

void Grid::Column::Populate(Grid& g, int base) {
    // baseIndex is the item of the top row and may lie outside the list: updateColumns can assign
    // a negative base or one past the end. The range test on j below is what hides those bubbles.
    baseIndex = base;
    const int count = static_cast<int>(g.ItemCount());
    const int rows = static_cast<int>(nodes.size());
    for (int k = 0; k < rows; ++k) {
        BubbleNode2* bubble = nodes[static_cast<std::size_t>(k)].get();
        if (!bubble) continue;
        // Bottom row first: the top row shows the base item.
        const int j = base + rows - 1 - k;
        Engine::GameObject* obj = bubble->gameObject();
        if (j >= 0 && j < count) {
            if (!obj->activeSelf()) obj->SetActive(true);
            // Bubbles are reused for other items, so the action has to be replaced or cleared on
            // each refill; a leftover one would still select the earlier index. The action holds a
            // plain Grid pointer, which is why DestroyBubble and OnDestroy clear it.
            if (g.m_select_enabled && g.m_selector) {
                Grid* owner = &g;
                bubble->SetAction([owner, j](BubbleNode2* b) { owner->SelectItem(j, b); });
            } else {
                bubble->SetAction(nullptr);
            }
            // The bubble keeps one name buffer; refills reuse it.
            std::string& name = g.m_nameScratch;
            // Items without a name of their own get one from their index, such as "item 12".
            // Sixteen characters hold any 32-bit int, so to_chars cannot run out of room here.
            if (!g.m_items->Name(static_cast<std::size_t>(j), name)) {
                name.assign("item ");
                char digits[16];
                const auto end = std::to_chars(digits, digits + sizeof digits, j).ptr;
                name.append(digits, end);
            }
            if (obj->name() != name) obj->SetName(name);
            bubble->SetPopulated(true);
            // Runs again on every refill, so a decorator has to overwrite what it set for the
            // bubble's previous item. By this point the bubble is active, named and marked
            // populated.
            if (g.m_decorator) g.m_decorator(static_cast<std::size_t>(j), bubble);
            bubble->isGridComponent = true;
        } else {
            if (obj->activeSelf()) obj->SetActive(false);
            bubble->SetAction(nullptr);
            // Column::SetActive and ShowItems test this flag, so clearing it keeps an empty bubble
            // hidden when its column comes back into view.
            bubble->SetPopulated(false);
        }
    }
}

// Uses the same index mapping as Populate but leaves names, decoration and visibility alone, so
// selection can be switched on or off without a refill.
void Grid::Column::RefreshActions(Grid& g) {
    const int count = static_cast<int>(g.ItemCount());
    const int rows = static_cast<int>(nodes.size());
    for (int k = 0; k < rows; ++k) {
        BubbleNode2* bubble = nodes[static_cast<std::size_t>(k)].get();
        if (!bubble) continue;
        const int j = baseIndex + rows - 1 - k;
        if (j >= 0 && j < count && g.m_select_enabled && g.m_selector) {
            Grid* owner = &g;
            bubble->SetAction([owner, j](BubbleNode2* b) { owner->SelectItem(j, b); });
        } else {
            bubble->SetAction(nullptr);
        }
    }
}

// Visits the bubbles whose index lies within the list, whatever their alpha or active state, so
// the spare column is included too. The callback must not rebuild or clear the grid, because this
// loop is still walking the column's nodes.
void Grid::Column::CallActionOnAllVisible(Grid& g, const Callback& act) const {
    const int count = static_cast<int>(g.ItemCount());
    const int rows = static_cast<int>(nodes.size());
    for (int k = 0; k < rows; ++k) {
        BubbleNode2* bubble = nodes[static_cast<std::size_t>(k)].get();
        const int j = baseIndex + rows - 1 - k;
        if (bubble && j >= 0 && j < count) act(static_cast<std::size_t>(j), bubble);
    }
}

// Skips bubbles that hold no item, so bringing a partly filled last column into view does not
// reveal its empty places.
void Grid::Column::SetActive(bool active) {
    for (const auto& ref : nodes)
        if (BubbleNode2* bubble = ref.get(); bubble && bubble->populated())
            if (bubble->gameObject()->activeSelf() != active) bubble->gameObject()->SetActive(active);
}

void Grid::Column::SetSelectable(bool value) {
    for (const auto& ref : nodes)
        if (BubbleNode2* bubble = ref.get()) bubble->selectable = value;
}

void Grid::Column::SetAlpha(float alpha) {
    for (const auto& ref : nodes)
        if (BubbleNode2* bubble = ref.get()) bubble->SetAlpha(alpha);
}

// Bubbles of a column share one x, while each keeps the y that BuildLayout gave its row.
void Grid::Column::SetPosAndAlpha(float x, float alpha) {
    for (const auto& ref : nodes)
        if (BubbleNode2* bubble = ref.get()) {
            bubble->SetAlpha(alpha);
            bubble->SetIsolatedPos(Engine::Vector2(x, bubble->GetIsolatedPos().y));
        }
}

void Grid::Column::SetPos(float x) {
    for (const auto& ref : nodes)
        if (BubbleNode2* bubble = ref.get()) bubble->SetIsolatedPos(Engine::Vector2(x, bubble->GetIsolatedPos().y));
}

// The first bubble still alive speaks for the whole column, since the setters give them a common
// x. A column with no bubbles reports 0.
float Grid::Column::GetPos() const {
    for (const auto& ref : nodes)
        if (BubbleNode2* bubble = ref.get()) return bubble->GetIsolatedPos().x;
    return 0;
}

// ---- building ----

void Grid::BuildLayout(int columns_, int rows, int width, int height, int gap_, const Engine::Vector2& basePos) {
    // A second build replaces the bubbles of the first instead of leaving them behind.
    for (Column& column : columns)
        for (auto& ref : column.nodes)
            if (BubbleNode2* bubble = ref.get()) DestroyBubble(bubble);
    columns.clear();
    rows = std::max(rows, 1);
    columns_ = std::max(columns_, 1);
    // Distance between the centres of neighbouring columns. Width 100 and gap 10 give 110, the
    // basis of the scroll limits and of wrapping.
    const float step = static_cast<float>(width + gap_);
    auto* own = gameObject()->GetComponent<Engine::RectTransform>();
    if (own) {
        // Uses the requested column count, not the possibly smaller count that the items fill.
        // Four columns of width 100 with gap 10 give 10 + 440 + 20 = 470. The height is kept.
        own->SetSizeDelta(Engine::Vector2(static_cast<float>(gap_) + static_cast<float>(columns_) * step + 20.0f,
                                          own->sizeDelta().y));
        own->SetAnchoredPosition(basePos);
    }
    if (itemsBG) {
        itemsBG->SetEnabled(true);
        itemsBG->raycastTarget = true;
    }

    const int count = static_cast<int>(ItemCount());
    scrollLeft = 0;
    // Rounds up so that a partly filled last column counts: 10 items in 2 rows make 5 columns, and
    // 9 items make 5 as well.
    maxColumns = (count + rows - 1) / rows;
    minScrollLeft = 0;
    const int n = std::min(maxColumns, columns_);
    // The scroll range is the width of the columns that do not fit. With width 100, gap 10, 5
    // columns needed and 3 shown, it is 110 * 2 = 220.
    maxScrollLeft = std::max((width + gap_) * (maxColumns - n), 0);
    numColumns = n;
    numRows = rows;
    nodeWidth = width;
    nodeHeight = height;
    gap = gap_;
    m_nearest = 0;
    m_tapped = false;

    // Gaps count only between bubbles, not around them: 3 columns and 2 rows of 100 by 100 with
    // gap 10 give 320 by 210. The scroll quad, the default mask size and the recentred arrows are
    // derived from this.
    m_total_size = Engine::Vector2(static_cast<float>(width * n + gap_ * (n - 1)),
                                   static_cast<float>(height * rows + gap_ * (rows - 1)));
    if (bubbles) bubbles->SetBoundsToGrid(this);
    // Integer division comes first, so a width of 100 gives 12, not 12.5.
    scrollDeadZone = static_cast<float>(width / 8);

    // One column more than is shown. The spare waits faded out at the right, so there is already a
    // filled column to slide in when scrolling starts.
    columns.assign(static_cast<std::size_t>(n + 1), Column{});
    baseY = static_cast<float>(rows - 1) * static_cast<float>(height + gap_) * 0.5f;
    Engine::Transform* holder = grid ? grid->transform() : transform();
    // Goes from the bottom row up, adding one bubble to each column per pass. The nodes therefore
    // end up bottom first, which the index mapping in Populate relies on. With 3 rows of height
    // 100 and gap 10, baseY is 110 and the first bubble sits at y = -110.
    for (int r = rows - 1; r >= 0; --r) {
        for (Column& column : columns) {
            Engine::GameObject* obj =
                itemTemplate ? SceneObjectExt::CloneTemplate(itemTemplate, holder, "item", false) : nullptr;
            BubbleNode2* bubble = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
            if (!bubble) continue;
            obj->transform()->SetLocalRotation(Engine::Quaternion::identity);
            bubble->InitIsolated(bubbleType,
                                 Engine::Vector2(0, baseY - static_cast<float>(r) * static_cast<float>(height + gap_)),
                                 Engine::Vector2(static_cast<float>(width), static_cast<float>(height)));
            bubble->SetAlpha(0);
            // Its owner's menu paces its appearance.
            if (bubbles && !bubble->ui) bubble->SetUI(bubbles.get());
            column.nodes.emplace_back(bubble);
            // Clones start hidden and transparent; Populate below activates those that receive an
            // item.
            obj->SetActive(false);
        }
    }

    // Centres the shown columns on x = 0. Three columns with step 110 stand at -110, 0 and 110,
    // and the spare at 220.
    baseX = -step * static_cast<float>(n - 1) * 0.5f;
    for (int i = 0; i <= n; ++i) {
        Column& column = columns[static_cast<std::size_t>(i)];
        column.Populate(*this, i * rows);
        if (i < n) {
            column.SetPosAndAlpha(baseX + static_cast<float>(i) * step, 1);
        } else {
            column.SetPosAndAlpha(baseX + static_cast<float>(i) * step, 0);
            // Has to follow Populate, which activates the bubbles it fills and sets the flag that
            // Column::SetActive tests.
            column.SetActive(false);
        }
    }

    if (grid) {
        SizeInPlace(grid.get(), Engine::Vector2(m_total_size.x, grid->sizeDelta().y));
        const Engine::Vector3 at = grid->anchoredPosition3D();
        grid->SetAnchoredPosition3D(Engine::Vector3(0, at.y, at.z));
    }
    // Distance from the centre to the holders: half the rows with their gaps, then a margin that
    // grows with the gap up to a cap of 30, then 30 more. Two rows of height 100 with gap 10 give
    // 110 + 20 + 30 = 160, so top sits at 180 and back at -160.
    const float e = static_cast<float>(rows) * static_cast<float>(height + gap_) * 0.5f +
                    std::min(2.0f * static_cast<float>(gap_), 30.0f) + 30.0f;
    if (top) top->SetAnchoredPosition(Engine::Vector2(0, e + 20));
    if (back) back->SetAnchoredPosition(Engine::Vector2(0, -e));

    if (rows * n >= count) {
        minScrollLeft = 0;
        maxScrollLeft = 0;
    }
    ShowArrows();
    if (itemsBG) SizeInPlace(itemsBG->gameObject()->GetComponent<Engine::RectTransform>(), m_total_size);

    // Sets the arrow anchors for the current view mode at once; later changes arrive through
    // OnViewModeChanged.
    MagicExperienceScrolling(ZorvikDynamicReality::isMagicWindow() && DetectedDevice::SupportsMagicWindow);
    sysRaycast = Engine::Ref<Engine::GraphicRaycaster>(gameObject()->GetComponentInParent<Engine::GraphicRaycaster>(true));
}

// Takes in a changed item list without cloning or destroying bubbles: the column counts are worked
// out again and the existing columns are refilled from their present base. Before a layout has
// been built there is nothing to do.
void Grid::ItemsChanged() {
    if (columns.empty()) return;
    const int count = static_cast<int>(ItemCount());
    maxColumns = (count + numRows - 1) / std::max(numRows, 1);
    if (maxColumns < numColumns) numColumns = maxColumns;
    Redecorate();
}

void Grid::SelectItem(int index, BubbleNode2* bubble) {
    // The index was captured when the bubble was filled, so it is checked against the current
    // count in case the list has become shorter since.
    if (!m_selector || index < 0 || static_cast<std::size_t>(index) >= ItemCount()) return;
    m_selector(static_cast<std::size_t>(index), bubble);
}

// Reverses the mapping in Populate. In a column of 3 rows with base 6, node 0 is item 8 and node 2
// is item 6. Gives -1 for a bubble outside the columns and for one whose place has no item.
int Grid::IndexOf(const BubbleNode2* bubble) const {
    const int count = static_cast<int>(ItemCount());
    for (const Column& column : columns) {
        const int rows = static_cast<int>(column.nodes.size());
        for (int k = 0; k < rows; ++k)
            if (column.nodes[static_cast<std::size_t>(k)].get() == bubble) {
                const int j = column.baseIndex + rows - 1 - k;
                return j >= 0 && j < count ? j : -1;
            }
    }
    return -1;
}

// Refills each column at its present base, so the scroll position does not move.
void Grid::Redecorate() {
    for (Column& column : columns) column.Populate(*this, column.baseIndex);
}

void Grid::enableNodeSelect(bool flag) {
    m_select_enabled = flag;
    UpdateActions();
}

void Grid::UpdateActions() {
    for (Column& column : columns) column.RefreshActions(*this);
}

// ---- moving the columns ----

void Grid::updateColumns(float dx) {
    const float step = Step();
    const float fade = static_cast<float>(gap) / 2.0f + static_cast<float>(nodeWidth);
    // The length of the ring, spare included, paired with jump, the number of items it holds. Both
    // must cover the same number of columns, or a wrapped column would show items that do not
    // follow its neighbour's.
    const float wrap = step * static_cast<float>(numColumns + 1);
    const float right = baseX + static_cast<float>(numColumns) * step;
    const int jump = numRows * (numColumns + 1);
    bool refilled = false;
    for (Column& column : columns) {
        float pos = column.GetPos() + dx;
        // With step 110, gap 10, 2 rows and 3 columns shown, the left limit is -215. A column at
        // -110 moved by -110 reaches -220, so it gains 8 on its base and lands at 220, the spare
        // place. The loop lets one large dx wrap a column several times.
        while (dx < 0 && pos < baseX - fade) {
            column.Populate(*this, column.baseIndex + jump);
            pos += wrap;
            refilled = true;
        }
        // The direction test stops a column from bouncing between the ends. In the same example a
        // column at 221 wraps to -219, which is already beyond the left limit of -215; without the
        // test on dx the next call could send it straight back.
        while (dx > 0 && pos > right) {
            column.Populate(*this, column.baseIndex - jump);
            pos -= wrap;
            refilled = true;
        }
        // Fully opaque between the edges, easing to 0 over the fade distance on either side. In
        // the example a column at 220 is at the end of the right-hand fade and gets 0.
        float alpha = 1;
        if (pos < baseX)
            alpha = Ease::SmoothInOut(std::clamp((pos - (baseX - fade)) / fade, 0.0f, 1.0f));
        else if (pos >= right - fade)
            alpha = Ease::SmoothInOut(1 - std::clamp((pos - (right - fade)) / fade, 0.0f, 1.0f));
        // A column stops taking selection well before it vanishes, so a bubble that is mostly
        // faded cannot be chosen.
        column.SetSelectable(alpha > 0.75f);
        column.SetActive(alpha > 0.01f);
        column.SetPosAndAlpha(pos, alpha);
    }
    // Played at most once per call, however many columns were refilled.
    if (refilled && UISFX::exists()) MenuSources::Play(UISFX::Pick(UISFX::instance()->carousel));
}

// An arrow shows only while there is something left to scroll to on its side, so both are hidden
// when the items fit.
void Grid::ShowArrows() {
    SetActive(leftArrow, scrollLeft > static_cast<float>(minScrollLeft));
    SetActive(rightArrow, scrollLeft < static_cast<float>(maxScrollLeft));
}

bool Grid::IsScrollable() const { return HasItems() && maxScrollLeft > 0 && m_can_scroll; }

// nearbyint follows the current rounding mode, which by default sends halves to the even number:
// with step 110, both 165 (1.5) and 275 (2.5) give column 2.
int Grid::NearestColumn() const {
    const float step = Step();
    return step > 0 ? static_cast<int>(std::nearbyint(scrollLeft / step)) : 0;
}

// Scrolls at once so that the item's column stands one step and one gap right of the first
// column's place. With step 110, gap 10 and 2 rows, index 7 is in column 3 and the target is 220 -
// 10 = 210. Unless forced, a grid that cannot scroll is left alone.
void Grid::setSelectedIndex(int index, bool force) {
    if (columns.empty()) return;
    if (!force && !(IsScrollable() && maxScrollLeft >= 1)) return;
    const int c = index / std::max(numRows, 1);
    float target = Step() * static_cast<float>(c - 1) - static_cast<float>(gap);
    // Keeps the target one unit inside the limits. With a range of 0 to 220, index 0 works out at
    // -120 and becomes 1, while index 9 works out at 320 and becomes 219.
    if (target < static_cast<float>(minScrollLeft) + 1)
        target = static_cast<float>(minScrollLeft) + 1;
    else if (target > static_cast<float>(maxScrollLeft) - 1)
        target = static_cast<float>(maxScrollLeft) - 1;
    // Must come before scrollLeft is replaced, because the shift is the difference between the old
    // offset and the new one.
    updateColumns(scrollLeft - target);
    scrollLeft = target;
}

// ---- scroll memory ----

void Grid::SavePosition() { Engine::PlayerPrefs::SetFloat(gameObject()->name(), scrollLeft); }

// Expects columns still at their built position with offset 0, because it shifts them by the whole
// stored offset. The offset is capped at the present range: 220 stored from a longer list becomes
// 110 if that is now the limit.
void Grid::RestorePosition(const std::string& key) {
    if (columns.empty() || !Engine::PlayerPrefs::HasKey(key)) return;
    scrollLeft = std::min(static_cast<float>(maxScrollLeft), Engine::PlayerPrefs::GetFloat(key));
    updateColumns(-scrollLeft);
    ShowArrows();
}

// ---- look ----

void Grid::setGridAlpha(float alpha) {
    for (Column& column : columns) column.SetAlpha(alpha);
}

void Grid::showLabels(bool flag) {
    for (BubbleNode2* bubble : GetNodes()) {
        if (flag)
            bubble->SetLabelAlwaysVisible(true);
        else
            bubble->RemoveLabelText();
    }
}

std::vector<BubbleNode2*> Grid::GetNodes() const {
    std::vector<BubbleNode2*> out;
    for (const Column& column : columns)
        for (const auto& ref : column.nodes)
            if (BubbleNode2* bubble = ref.get()) out.push_back(bubble);
    return out;
}

// Bypasses the columns' alpha and populated state; only the active flag changes, so ShowItems can
// bring the same bubbles back without a refill.
void Grid::HideItems() {
    if (!HasItems()) return;
    for (BubbleNode2* bubble : GetNodes()) bubble->gameObject()->SetActive(false);
    if (itemsBG) itemsBG->SetEnabled(false);
}

void Grid::ShowItems() {
    if (!HasItems()) return;
    // Bubbles without an item stay hidden: they would show as empty bubbles.
    for (BubbleNode2* bubble : GetNodes())
        if (bubble->populated()) bubble->gameObject()->SetActive(true);
    if (itemsBG) itemsBG->SetEnabled(true);
}

// ---- clearing ----

void Grid::DestroyBubblesUnder(Engine::RectTransform* holder) {
    if (!holder) return;
    for (BubbleNode2* bubble : holder->gameObject()->GetComponentsInChildren<BubbleNode2>(true)) DestroyBubble(bubble);
}

void Grid::DestroyBubble(BubbleNode2* bubble) {
    // Cleared first, because a bubble that plays its way out stays alive for a while and must no
    // longer select anything.
    bubble->SetAction(nullptr);
    // A hidden bubble runs no frames, so it could never play its way out.
    if (!bubble->gameObject()->activeInHierarchy())
        Engine::Object::Destroy(bubble->gameObject());
    else
        bubble->OnBecomeDestroyed();
}

void Grid::DestroyItems() {
    if (columns.empty() && !HasItems()) return;
    // The lists go first: destroying a bubble may come back to the grid.
    auto old = std::move(columns);
    columns.clear();
    for (auto& column : old)
        for (auto& ref : column.nodes)
            if (BubbleNode2* bubble = ref.get()) DestroyBubble(bubble);
    DestroyBubblesUnder(top.get());
    DestroyBubblesUnder(back.get());
    m_items.reset();
    m_selector = nullptr;
    m_decorator = nullptr;
    SetActive(leftArrow, false);
    SetActive(rightArrow, false);
    if (itemsBG) itemsBG->SetEnabled(false);
}

void Grid::DestroyGrid() {
    DestroyItems();
    sysRaycast = {};
    // The delay leaves time for bubbles under this object that DestroyItems has just told to
    // leave; destroying it at once would take them along. The component is disabled meanwhile.
    Engine::Object::Destroy(gameObject(), 2.0);
    SetEnabled(false);
}

// ---- bubbles above and below ----

void Grid::TransitionToTop(BubbleNode2* bubble) {
    // Without a top holder nothing changes, and the bubble keeps its action and its place.
    if (!bubble || !top) return;
    bubble->transform()->SetParent(top->transform(), true);
    bubble->SetAction(nullptr);
    bubble->SetLabelAlwaysVisible(true);
    bubble->OnBecomeIsolated(Engine::Vector2());
}

// Needs the owning menu, which makes the bubble. Returns null without one, so callers must check
// the result.
BubbleNode2* Grid::CreateBubbleAbove(const std::string& name) {
    if (!bubbles) return nullptr;
    BubbleNode2* bubble = bubbles->CreateIsolated(BubbleType::Title, name, Engine::Vector2());
    if (bubble && top) bubble->transform()->SetParent(top->transform(), false);
    return bubble;
}

BubbleNode2* Grid::CreateSquareBubbleAbove(const std::string& name) {
    return CreateSquareBubbleAbove(name, Engine::Vector2(0, 50));
}

// Clones the item template instead of asking the menu, so it works without bubbles being set.
// Without a top holder the clone goes under the grid itself. Null comes back when there is no
// template or the clone has no BubbleNode2.
BubbleNode2* Grid::CreateSquareBubbleAbove(const std::string& name, const Engine::Vector2& offset) {
    if (!itemTemplate) return nullptr;
    Engine::GameObject* obj =
        SceneObjectExt::CloneTemplate(itemTemplate, top ? top->transform() : transform(), name, false);
    BubbleNode2* bubble = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
    if (!bubble) return nullptr;
    obj->SetName(name);
    bubble->InitIsolated(BubbleType::Title, offset, Engine::Vector2(256, 256));
    return bubble;
}

BubbleNode2* Grid::CreateSquareBubbleBelow(const std::string& name, const Engine::Vector2& position) {
    if (!itemTemplate) return nullptr;
    Engine::GameObject* obj =
        SceneObjectExt::CloneTemplate(itemTemplate, back ? back->transform() : transform(), name, false);
    BubbleNode2* bubble = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
    if (!bubble) return nullptr;
    obj->SetName(name);
    bubble->InitIsolated(BubbleType::Title, position, Engine::Vector2(96, 96));
    return bubble;
}

BubbleNode2* Grid::CreateBubbleBelow(const std::string& name) {
    if (!bubbles) return nullptr;
    BubbleNode2* bubble = bubbles->CreateIsolated(BubbleType::Back, name, Engine::Vector2());
    if (bubble && back) bubble->transform()->SetParent(back->transform(), false);
    return bubble;
}

void Grid::SetPosition(const Engine::Vector2& position) {
    if (auto* own = gameObject()->GetComponent<Engine::RectTransform>()) own->SetAnchoredPosition(position);
}

// ---- confinement quad and masks ----

void Grid::limitScrollToGrid() {
    // The old collider is removed immediately so that two never exist side by side, whereas the
    // mesh filter is kept and given the new mesh.
    if (m_constrained_collider) Engine::Object::DestroyImmediate(m_constrained_collider.get());
    if (!m_constrained_filter)
        m_constrained_filter = Engine::Ref<Engine::MeshFilter>(gameObject()->AddComponent<Engine::MeshFilter>());
    // These are half extents, so the quad is 1.65 times the grid's width and 1.1 times its height:
    // a 320 by 210 grid gets 528 by 231.
    const float hx = m_total_size.x * 0.825f;
    const float hy = m_total_size.y * 0.55f;
    Engine::Vector2 c;
    // With both arrows present, the quad is centred between the outer corners of the pair.
    if (leftArrow && rightArrow) {
        c.x = (leftArrow->offsetMin().x + rightArrow->offsetMax().x) / 2;
        c.y = (leftArrow->offsetMin().y + rightArrow->offsetMax().y) / 2;
    }
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetVertices({Engine::Vector3(c.x + hx, c.y + hy, 0), Engine::Vector3(c.x + hx, c.y - hy, 0),
                       Engine::Vector3(c.x - hx, c.y + hy, 0), Engine::Vector3(c.x - hx, c.y - hy, 0)});
    mesh->SetUVs({Engine::Vector2(1, 1), Engine::Vector2(1, 0), Engine::Vector2(0, 1), Engine::Vector2(0, 0)});
    mesh->SetSubMeshCount(1);
    // The two triangles share the edge between vertices 1 and 2 and wind the same way, so both
    // halves face the same side.
    mesh->SetTriangles({0, 1, 2, 2, 1, 3}, 0);
    mesh->RecalculateBounds();
    m_constrained_filter->sharedMesh = mesh;
    auto* collider = gameObject()->AddComponent<Engine::MeshCollider>();
    collider->sharedMesh = mesh;
    m_constrained_collider = Engine::Ref<Engine::MeshCollider>(collider);
}

void Grid::removeGridScrollLimit() {
    if (m_constrained_collider) Engine::Object::DestroyImmediate(m_constrained_collider.get());
    if (m_constrained_filter) {
        m_constrained_filter->sharedMesh.reset();
        Engine::Object::DestroyImmediate(m_constrained_filter.get());
    }
    m_constrained_collider = {};
    m_constrained_filter = {};
}

void Grid::maskOutGrid(const std::shared_ptr<Engine::Sprite>& sprite) { maskOutGrid(sprite, m_total_size); }

// A sprite adds or reuses the image and mask on the grid holder and resizes it. A null sprite
// removes the mask but keeps the image, disabled, for a later call, and leaves the holder's size
// as it is.
void Grid::maskOutGrid(const std::shared_ptr<Engine::Sprite>& sprite, const Engine::Vector2& maskSize) {
    if (!grid) return;
    Engine::GameObject* holder = grid->gameObject();
    auto* image = holder->GetComponent<Engine::Image>();
    auto* mask = holder->GetComponent<Engine::Mask>();
    if (sprite) {
        if (!image) image = holder->AddComponent<Engine::Image>();
        if (!mask) mask = holder->AddComponent<Engine::Mask>();
        mask->showMaskGraphic = false;
        SizeInPlace(grid.get(), maskSize);
        image->sprite = sprite;
        image->SetEnabled(true);
    } else {
        if (mask) Engine::Object::DestroyImmediate(mask);
        if (image) {
            image->sprite.reset();
            image->SetEnabled(false);
        }
    }
}

void Grid::setMaskSize(const Engine::Vector2& size) { SizeInPlace(grid.get(), size); }

// Puts the arrows just outside the bubbles, measured from the centre: with a total width of 320
// and arrows 40 wide, at x = -200 and 200. Call it after BuildLayout, since
// MagicExperienceScrolling sets the anchors again, both there and on a view mode change.
void Grid::recenterArrowsWithYOffset(float y) {
    const Engine::Vector2 centre(0.5f, 0.5f);
    if (leftArrow) {
        leftArrow->SetAnchorMin(centre);
        leftArrow->SetAnchorMax(centre);
        leftArrow->SetAnchoredPosition3D(
            Engine::Vector3(-m_total_size.x / 2 - leftArrow->rect().width, y, 0));
    }
    if (rightArrow) {
        rightArrow->SetAnchorMin(centre);
        rightArrow->SetAnchorMax(centre);
        rightArrow->SetAnchoredPosition3D(
            Engine::Vector3(m_total_size.x / 2 + rightArrow->rect().width, y, 0));
    }
}

// The right arrow mirrors the left, so an x of 0.1 puts it at 0.9. Minimum and maximum anchors are
// equal, which keeps an arrow's size independent of its parent's. Only anchors change here, not
// the anchored positions.
void Grid::MagicExperienceScrolling(bool on) {
    const Engine::Vector2 left = on ? Engine::Vector2(magicArrowX, magicArrowY) : Engine::Vector2(ARROW_X, ARROW_Y);
    const Engine::Vector2 right =
        on ? Engine::Vector2(1 - magicArrowX, magicArrowY) : Engine::Vector2(1 - ARROW_X, ARROW_Y);
    if (leftArrow) {
        leftArrow->SetAnchorMin(left);
        leftArrow->SetAnchorMax(left);
    }
    if (rightArrow) {
        rightArrow->SetAnchorMin(right);
        rightArrow->SetAnchorMax(right);
    }
}

// ---- life ----

void Grid::OnEnable() {
    // The flag pairs each Add with one Remove, however often the grid is enabled and disabled.
    if (DetectedDevice::SupportsMagicWindow && !m_viewModeSubscribed) {
        EventHandlers::Add(MakeHandler(this, &Grid::OnViewModeChanged));
        m_viewModeSubscribed = true;
    }
}

void Grid::OnDisable() {
    if (m_viewModeSubscribed) {
        EventHandlers::Remove(MakeHandler(this, &Grid::OnViewModeChanged));
        m_viewModeSubscribed = false;
    }
    // The store is no longer written while the app quits.
    if (!Engine::Application::isQuitting()) SavePosition();
}

void Grid::OnDestroy() {
    // Covers a grid that is destroyed while still subscribed; after a normal OnDisable the flag is
    // already clear and this is skipped.
    if (m_viewModeSubscribed) {
        EventHandlers::Remove(MakeHandler(this, &Grid::OnViewModeChanged));
        m_viewModeSubscribed = false;
    }
    // Bubbles that outlive the grid must not call back into it.
    for (Column& column : columns)
        for (auto& ref : column.nodes)
            if (BubbleNode2* bubble = ref.get()) bubble->SetAction(nullptr);
}

void Grid::OnViewModeChanged(const void*, ViewModeChanged&) {
    MagicExperienceScrolling(ZorvikDynamicReality::isMagicWindow());
}

}  // namespace Zorvik
