#pragma once
// Several lists of items as rows: one single-row Grid per list, made by the
// pane's menu and stacked in a moving holder. Up and down arrows or a
// vertical swipe scroll between rows; the row nearest the centre (within a
// quarter unit of its place) is the active row: it alone takes selections
// and sideways scrolling, with the pane's own left and right arrows, and a
// bar marks it. Rows farther from the centre shrink and fade.
//
// m_current_scroll 0 shows the first row and grows downwards; row step =
// m_row_height + m_row_gap; the nearest row rounds up only past a half.
// Arrow sounds repeat at most every 0.65 s. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "ui/panes/Grid.h"

namespace Engine {
class GameObject;
class Image;
class Mask;
class RectTransform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;

class BiDirectionalGrid : public BaseComponent {
public:
    struct GridSet {
        Engine::Ref<Grid> m_grid;
        Engine::Ref<Engine::RectTransform> m_transform;
    };

    static constexpr float kSoundRepeat_s = 0.65f;
    static constexpr float kInactiveAlpha = 0.15f;

    // --- Scene data ---
    Engine::Ref<NodeUI> m_bubbles;
    Engine::Ref<Engine::RectTransform> m_left_arrow;
    Engine::Ref<Engine::RectTransform> m_right_arrow;
    Engine::Ref<Engine::RectTransform> m_up_arrow;
    Engine::Ref<Engine::RectTransform> m_down_arrow;
    Engine::Ref<Engine::RectTransform> m_grid_wrapper;
    Engine::Ref<Engine::Mask> m_grids_mask;
    Engine::Ref<Engine::Image> m_grids_mask_img;
    Engine::Ref<Engine::Image> m_active_background;

    // --- State ---
    std::vector<GridSet> m_grids;
    Engine::Ref<Engine::RectTransform> m_rect_transform;
    Engine::Ref<Engine::Image> m_left_arrow_img;
    Engine::Ref<Engine::Image> m_right_arrow_img;
    Engine::Ref<Engine::Image> m_up_arrow_img;
    Engine::Ref<Engine::Image> m_down_arrow_img;
    float m_scroll_speed = 50;
    float m_inactive_scale = 0.75f;
    // The active row's index in m_grids; -1: none.
    int m_active_grid = -1;
    Engine::Rect m_rect;
    float m_current_scroll = 0;
    float m_max_scroll = 0;
    float m_row_gap = 0;
    float m_row_height = 0;
    float m_fade_distance = 0;
    bool m_built = false;
    bool m_swipe_enabled = true;
    float timeToRepeat = 0;

    // One row per list, at most visibleRows in view, perRow bubbles of
    // bubbleSize bubbleGap apart in a row, rows rowGap apart.
    template <class T>
    void build(const Engine::Vector2& position, const std::vector<std::vector<T>>& items, int visibleRows,
               int perRow, int bubbleGap, float rowGap, const Engine::Vector2& bubbleSize,
               std::function<void(const T&, BubbleNode2*)> selector,
               std::function<void(const T&, BubbleNode2*)> decorator);
    // Brings the row to the centre and its item into view.
    void setSelectedIndex(int row, int index);
    // An index over all rows; one at or beyond the total changes nothing.
    void setSelectedIndex(int index);
    void showLabels(bool flag);
    void setFadeDistance(float distance) { m_fade_distance = distance; }
    // Destroys the rows, then shrinks and destroys itself over about 0.5 s.
    void destroyGrid();
    void setArrowsSize(const Engine::Vector2& size);
    void setLeftRightOffset(float y);
    void setUpDownOffset(float x);
    void setLeftRightSpread(float x);
    void setUpDownSpread(float y);

    GridSet* activeGrid() { return m_active_grid >= 0 ? &m_grids[static_cast<std::size_t>(m_active_grid)] : nullptr; }
    float RowStep() const { return m_row_height + m_row_gap; }
    // The row nearest the current scroll.
    int NearestRow() const;
    std::size_t RowCount(std::size_t row) const { return row < m_rowCounts.size() ? m_rowCounts[row] : 0; }

    void Update() override;

    static void RegisterFields(Engine::ComponentFields<BiDirectionalGrid>& f);

private:
    // The untyped part of build before the rows and after them.
    void BeginBuild(const Engine::Vector2& position, std::size_t lists, int perRow, int bubbleGap, float rowGap,
                    const Engine::Vector2& bubbleSize, int visibleRows);
    Grid* AddRow(std::size_t e);
    void FinishRow(std::size_t e, Grid* grid);
    void FinishBuild();

    void updateVerticalScroll();
    void updateActiveGrid();
    void SetActiveRow(int row);
    void updateHorizontalScroll();
    void updateGrids();
    void updateArrows();
    // The object the gaze rests on, or in the phone view the UI item held down.
    Engine::GameObject* LookedAt() const;
    static bool IsOn(const Engine::GameObject* looked, const Engine::RectTransform* arrow);
    Engine::Coroutine ShrinkAway();

    std::vector<std::size_t> m_rowCounts;
};

template <class T>
void BiDirectionalGrid::build(const Engine::Vector2& position, const std::vector<std::vector<T>>& items,
                              int visibleRows, int perRow, int bubbleGap, float rowGap,
                              const Engine::Vector2& bubbleSize, std::function<void(const T&, BubbleNode2*)> selector,
                              std::function<void(const T&, BubbleNode2*)> decorator) {
    BeginBuild(position, items.size(), perRow, bubbleGap, rowGap, bubbleSize, visibleRows);
    for (std::size_t e = 0; e < items.size(); ++e) {
        m_rowCounts.push_back(items[e].size());
        Grid* grid = AddRow(e);
        if (!grid) continue;
        grid->Build(items[e], perRow, 1, static_cast<int>(bubbleSize.x), static_cast<int>(bubbleSize.y), bubbleGap,
                    selector, Engine::Vector2(), decorator);
        FinishRow(e, grid);
    }
    FinishBuild();
}

}  // namespace Zorvik
