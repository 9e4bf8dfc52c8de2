/*
 * Shows a list through a fixed set of cell slots, each filled by a pooled copy of a template
 * layout built when first needed. Binding a source stores its callbacks, subscribes to its change
 * notices and fills the slots. Later notices refill just the list positions they affect. List
 * positions map to slots in a ring that starts at m_firstVisible. DoUpdate sizes the cells before
 * SetPositions places them and reports the space they take to the region.
 */
#include "ui/json/UICollectionContainer.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EnumParse.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonRead.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIElementPool.h"
#include "ui/json/UIGridLayout.h"
#include "ui/json/UIRegion.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UICollectionContainer, "Zorvik.UICollectionContainer");

namespace Zorvik {

namespace {
using S = UICollectionContainer::ScrollDirection;
constexpr Engine::EnumName<S> kScrolls[] = {
    {"none", S::none}, {"scrollX", S::scrollX}, {"scrollY", S::scrollY}, {"scrollBoth", S::scrollBoth}};
constexpr Engine::EnumName<RaycastBehaviour> kRaycasts[] = {
    {"Inactive", RaycastBehaviour::Inactive},
    {"Selectable", RaycastBehaviour::Selectable},
    {"Button", RaycastBehaviour::Button},
};
// Clamped as a float first, because converting a float outside the integer range is undefined. So
// 2.7 gives 2, -3 gives 0 and 1e9 gives 64.
std::int32_t CellCount(float v) {
    return std::clamp(static_cast<std::int32_t>(std::clamp(v, 0.0f, 1e6f)), 0, UICollectionContainer::kMaxCellsPerAxis);
}
}  // namespace

void UICollectionContainer::Init(UIGridLayout* layout, const nlohmann::json& obj) {
    // Must run before m_source is cleared, since the notifier to unsubscribe from is stored there.
    Observe(nullptr);
    m_source = {};
    m_firstVisible = 0;
    m_scrollDirection = S::none;
    m_parent = layout;
    // Parse writes only the keys it finds, so these defaults keep a reused object from carrying
    // over its last grid.
    m_cellsX = m_cellsY = 1;
    m_templateName.clear();
    m_cells.clear();
    UIContainer::Init(layout, obj);
    gameObject()->SetActive(true);
    DoUpdate();
}

void UICollectionContainer::Parse(UIGridLayout* layout, const nlohmann::json& obj) {
    using Engine::JsonRead;
    UIContainer::Parse(layout, obj);
    if (auto* group = canvasGroup()) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    if (auto v = JsonRead::Text(obj, "Raycast")) {
        if (!Engine::EnumParse::TryParse(*v, kRaycasts, vars.m_raycastBehaviour)) {
            Engine::Debug::LogError("Unknown RaycastBehaviour: " + *v);
            vars.m_raycastBehaviour = RaycastBehaviour::Inactive;
        }
    }
    if (auto v = JsonRead::Number(obj, "NumXCells")) m_cellsX = CellCount(*v);
    if (auto v = JsonRead::Number(obj, "NumYCells")) m_cellsY = CellCount(*v);
    if (auto v = JsonRead::Text(obj, "Template")) m_templateName = *v;
    if (auto v = JsonRead::Text(obj, "Scrolls")) {
        if (!Engine::EnumParse::TryParse(*v, kScrolls, m_scrollDirection)) {
            Engine::Debug::LogError("Unknown scroll direction: " + *v);
            m_scrollDirection = S::none;
        }
    }
    // Done last, because the slot count depends on both cell counts and the scroll direction read
    // above.
    m_cells.assign(static_cast<std::size_t>(NumCells()), Engine::Ref<UIGridLayout>());
}

// A 3 by 4 grid gives 12 cells, 13 with scrollX or scrollY and 14 with scrollBoth. A 64 by 64 grid
// would give 4096 and is cut to 256.
std::int32_t UICollectionContainer::NumCells() const {
    std::int32_t n = m_cellsX * m_cellsY;
    if (m_scrollDirection == S::scrollX || m_scrollDirection == S::scrollY) n += 1;
    if (m_scrollDirection == S::scrollBoth) n += 2;
    return std::min(n, kMaxCells);
}

// With 5 slots and m_firstVisible at 3, k = 4 gives 7 % 5 = 2. For k = -4 the remainder is -1, as
// C++ keeps the sign, and adding 5 gives slot 4. The 64-bit sum cannot overflow.
std::int32_t UICollectionContainer::CellIndex(std::int32_t k) const {
    const auto slots = static_cast<std::int64_t>(m_cells.size());
    if (slots == 0) return -1;
    const std::int64_t i = (static_cast<std::int64_t>(k) + m_firstVisible) % slots;
    return static_cast<std::int32_t>(i < 0 ? i + slots : i);
}

// Returns the slot's cell, building it on first use. Null means a bad index, no usable template, a
// limit reached or a failed build; the slot then stays empty, so the next call tries again.
UIGridLayout* UICollectionContainer::GetLayoutForIndex(std::int32_t i) {
    if (i < 0 || i >= static_cast<std::int32_t>(m_cells.size())) return nullptr;
    auto& slot = m_cells[static_cast<std::size_t>(i)];
    if (UIGridLayout* cell = slot.get()) return cell;
    UIBase* ui = m_parent ? m_parent->m_uiGrid : nullptr;
    if (!ui || !UIElementPool::exists()) return nullptr;
    UIGridLayout* templ = ui->GridLayout(m_templateName);
    if (!templ || !templ->m_json) return nullptr;
    if (m_parent->m_cellDepth >= UIGridLayout::kMaxCellDepth || ui->ownedLayouts() >= UIBase::kMaxLayouts) return nullptr;
    UIGridLayout* cell = UIElementPool::instance()->GridLayout(transform());
    if (!cell) return nullptr;
    // Owned by the UI from here, so a failed build still goes back to the pool.
    ui->AdoptLayout(cell);
    // Set before Init, because a collection nested in the cell reads this depth when it builds
    // cells of its own.
    cell->m_cellDepth = m_parent->m_cellDepth + 1;
    // Built from a copy, so the description stays valid whatever happens to the template while the
    // cell is built.
    const nlohmann::json description = *templ->m_json;
    try {
        cell->Init(ui, description);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Collection cell not built: ") + e.what());
        ui->ReleaseLayout(cell);
        return nullptr;
    }
    // The rename has to come before AddLayout; under the template's own name the cell would take
    // the template's place in the lookup. Template "Row" in an object called "List" gives
    // "RowList_2" for slot 2.
    cell->m_name = templ->m_name + gameObject()->name() + "_" + std::to_string(i);
    cell->gameObject()->SetName(cell->m_name);
    ui->AddLayout(cell);
    // Stays hidden until FillCell finds an item for it.
    cell->gameObject()->SetActive(false);
    slot = Engine::Ref<UIGridLayout>(cell);
    return cell;
}

// Positions outside the window of slots are ignored, so callers may pass ranges that run past it.
// With 6 slots and 4 items, positions 0 to 3 are filled and shown, while 4 and 5 are hidden. A
// source with a count must also have an item callback, which is called without a check.
void UICollectionContainer::FillCell(std::int32_t k) {
    const auto slots = static_cast<std::int32_t>(m_cells.size());
    if (slots == 0 || k < m_firstVisible || k >= m_firstVisible + slots) return;
    UIGridLayout* cell = GetLayoutForIndex(CellIndex(k));
    if (!cell) return;
    if (k < Count()) {
        // The object is attached before the fill callback runs, so the callback can already reach
        // it through the cell.
        cell->myObject(m_source.item(k));
        if (m_source.fill) m_source.fill(cell, k);
        cell->gameObject()->SetActive(true);
    } else {
        cell->gameObject()->SetActive(false);
    }
}

// Both ends are included; with no slots the callers pass an end below the start and nothing
// happens.
void UICollectionContainer::FillRange(std::int32_t from, std::int32_t to) {
    for (std::int32_t k = from; k <= to; ++k) FillCell(k);
}

// Unsubscribes from the current notifier before switching, so at most one list is observed.
// Removal relies on a newly made handler for the same object and method matching the one added
// earlier.
void UICollectionContainer::Observe(PropertyChangedEvent* notifier) {
    auto handler = MakeHandler(this, &UICollectionContainer::ListChanged);
    if (m_source.notifier) m_source.notifier->Remove(handler);
    m_source.notifier = notifier;
    if (notifier) notifier->Add(handler);
}

void UICollectionContainer::BindCallback(UICollectionSource source) {
    PropertyChangedEvent* notifier = source.notifier;
    Observe(nullptr);
    m_source = std::move(source);
    // Cleared so that Observe does not try to remove a handler from a list it has not yet been
    // added to; Observe then stores the notifier itself.
    m_source.notifier = nullptr;
    Observe(notifier);
    m_firstVisible = 0;
    m_scrollX = m_scrollY = 0;
    FillRange(0, static_cast<std::int32_t>(m_cells.size()) - 1);
}

// Without the notifier the cells are filled once and do not follow later changes to the list.
void UICollectionContainer::SetCallback(UICollectionSource source) {
    source.notifier = nullptr;
    BindCallback(std::move(source));
}

bool UICollectionContainer::BindCollectionCallback(UICollectionSource source) {
    BindCallback(std::move(source));
    return true;
}

bool UICollectionContainer::SetCollectionCallback(UICollectionSource source) {
    SetCallback(std::move(source));
    return true;
}

// The property name carries a JSON object such as {"Insert": 2}; an index that is not an integer
// counts as 0. Only contents and visibility change here, as positions are set from DoUpdate.
void UICollectionContainer::ListChanged(const void*, const PropertyChangedEvent::Args& args) {
    auto change = Engine::JsonRead::ParseObject(args.PropertyName);
    if (!change) return;
    const std::int32_t slots = static_cast<std::int32_t>(m_cells.size());
    auto index = [&](const char* key) { return Engine::JsonRead::AsInt32((*change)[key]).value_or(0); };
    if (change->contains("Add")) {
        FillCell(index("Add"));
    } else if (change->contains("Clear")) {
        m_firstVisible = 0;
        FillRange(0, slots - 1);
    } else if (change->contains("Insert")) {
        const std::int32_t i = index("Insert");
        FillRange(i, i + slots - 1);
    } else if (change->contains("Overwrite")) {
        FillCell(index("Overwrite"));
    } else if (change->contains("RemoveAt")) {
        const std::int32_t i = index("RemoveAt");
        // Every later item moves up, so the rest is refilled. With 5 slots and 4 items left,
        // RemoveAt 1 refills 1 to 3, hides 4 and ignores 5.
        FillRange(i, i + slots - 1);
    }
}

void UICollectionContainer::DoUpdate() {
    if (!vars.m_region) return;
    UIContainer::DoUpdate();
    // Sized first, because SetPositions stacks the cells by their calculated sizes. This also
    // builds cells that are still missing.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(m_cells.size()); ++i)
        if (UIGridLayout* cell = GetLayoutForIndex(i)) cell->UpdateForSize(cell->m_width, cell->m_height);
    SetPositions();
}

// Margins are ordered left, right, top, bottom, and y points up. A region centred on 0, 100 wide
// and 60 high with margins of 5, has its inner corner at (-45, 25).
void UICollectionContainer::SetPositions() {
    if (m_cells.empty() || !vars.m_region) return;
    const auto& m = vars.m_margin;
    const UIRegion& r = *vars.m_region;
    // The origin in the layout's coordinates, then in this element's own.
    const Engine::Vector3 corner(r.m_position.x - r.width / 2 + m[0], r.m_position.y + r.height / 2 - m[2], 0);
    const Engine::Vector3 origin = corner - GetPosition();
    float x = 0, y = 0, lane = 0, right = 0, below = 0;
    std::int32_t inLane = 0;
    for (const auto& ref : m_cells) {
        UIGridLayout* cell = ref.get();
        // Hidden cells take no space and do not count towards a full row or column.
        if (!cell || !cell->gameObject()->activeSelf()) continue;
        const float w = cell->calculatedWidth(), h = cell->calculatedHeight();
        float cx = 0, cy = 0;
        if (m_scrollDirection == S::scrollBoth) {
            cx = 0;
            cy = 0;
        } else {
            cx = x;
            cy = y;
        }
        // A cell is placed by its centre: one of 40 by 20 at cx 0, cy 20 lands at (20, -30) from
        // the origin.
        cell->transform()->SetLocalPosition(origin + Engine::Vector3(cx + w / 2, -(cy + h / 2), 0));
        right = std::max(right, cx + w);
        below = std::max(below, cy + h);
        if (m_scrollDirection == S::scrollY) {
            x += w;
            lane = std::max(lane, h);
            if (++inLane == m_cellsX) {
                y += lane;
                x = 0;
                lane = 0;
                inLane = 0;
            }
        } else if (m_scrollDirection != S::scrollBoth) {
            // With two cells per column, widths 40 and 60 and heights of 20, the cells start at y
            // 0 and 20 and the third opens a new column at x 60.
            y += h;
            lane = std::max(lane, w);
            if (++inLane == m_cellsY) {
                x += lane;
                y = 0;
                lane = 0;
                inLane = 0;
            }
        }
    }
    // The farthest edges of all placed cells are used, not those of the last row or column, with
    // the margins added back.
    vars.m_region->SetAutoHeight(below + m[2] + m[3]);
    vars.m_region->SetAutoWidth(right + m[0] + m[1]);
}

void UICollectionContainer::Close() {
    // A closed collection stops observing its list: its pooled object may
    // serve another UI next.
    Observe(nullptr);
    m_source = {};
    // Drops the references only; the cells were adopted by the UI, which closes them itself.
    m_cells.clear();
    m_parent = nullptr;
    UIContainer::Close();
}

}  // namespace Zorvik
