#pragma once
// A block of bubbles with a fixed number of rows and as many columns as fit,
// scrolling sideways through a list of items of any type. Only the visible
// columns and one spare column of bubbles exist: a column that leaves one
// side moves to the other and is refilled with the items that belong there,
// fading at the edges, so a list of hundreds costs one extra column.
//
// Column k (from the first item) holds items k*numRows ... k*numRows +
// numRows - 1, top to bottom. scrollLeft 0 shows the first column at the
// left and grows towards later columns; step = nodeWidth + gap. The nearest
// column is scrollLeft / step rounded to nearest, halves to even.
//
// Input: looking towards either side (a ray against the confinement quad or
// the menu's bounds collider, read by texture coordinate), dwelling on or
// pressing the arrows, a touch swipe, a controller's touch pad and the
// "Horizontal" axis. When input stops the grid settles on a whole column.
// The scroll position is kept under the grid object's name in the player
// preferences whenever the component is disabled.
//
// Made by NodeUI::CreateGrid (which sets `bubbles`); main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/ui/RaycastResult.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/panes/GridItems.h"

namespace Engine {
class GraphicRaycaster;
class Image;
class MeshCollider;
class MeshFilter;
class RectTransform;
class Sprite;
class Template;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
struct ViewModeChanged;

class Grid : public BaseComponent {
public:
    using Callback = GridItems::Callback;

    // One column of bubbles, bottom row first; baseIndex is the item in its top row.
    struct Column {
        std::vector<Engine::Ref<BubbleNode2>> nodes;
        int baseIndex = 0;

        void Populate(Grid& grid, int base);
        void RefreshActions(Grid& grid);
        void CallActionOnAllVisible(Grid& grid, const Callback& action) const;
        // Only populated bubbles change.
        void SetActive(bool active);
        void SetSelectable(bool selectable);
        void SetAlpha(float alpha);
        // Every bubble gets the alpha and the isolated position (x, its own y).
        void SetPosAndAlpha(float x, float alpha);
        void SetPos(float x);
        // x of the first bubble's isolated position.
        float GetPos() const;
    };

    static constexpr float m_MaxTapDuration = 0.25f;
    static constexpr float m_DDCDelayDuration = 0.3f;
    static constexpr float ARROW_X = 0.0f;
    static constexpr float ARROW_Y = 0.5f;

    // --- Scene data (the grid template) ---
    Engine::Ref<NodeUI> bubbles;
    Engine::Ref<Engine::Image> itemsBG;
    std::shared_ptr<Engine::Template> itemTemplate;
    Engine::Ref<Engine::RectTransform> top;
    Engine::Ref<Engine::RectTransform> back;
    Engine::Ref<Engine::RectTransform> grid;
    Engine::Ref<Engine::RectTransform> leftArrow;
    Engine::Ref<Engine::RectTransform> rightArrow;
    Engine::Ref<Engine::MeshCollider> m_constrained_collider;
    Engine::Ref<Engine::MeshFilter> m_constrained_filter;

    // --- State ---
    Engine::Vector2 m_total_size{1, 1};
    Engine::Vector2 scrollVec{100, 0};
    int numColumns = 0;
    int numRows = 0;
    int nodeWidth = 0;
    int nodeHeight = 0;
    int gap = 0;
    int maxColumns = 0;
    int minScrollLeft = 0;
    int maxScrollLeft = 0;
    int scrollSpeed = 180;
    float scrollDeadZone = 0;
    int scrollSpeedZone = 50;
    float scrollLeft = 0;
    float baseX = 0;
    float baseY = 0;
    std::vector<Column> columns;
    BubbleType bubbleType = BubbleType::Grid;
    bool m_can_scroll = true;
    bool m_gaze_can_scroll = true;
    bool m_updated_maually = false;
    bool m_select_enabled = true;
    float m_nearest = 0;
    bool m_tapped = false;
    float m_Taptimer = 0;
    float m_ddtimer = 0;
    Engine::Ref<Engine::GraphicRaycaster> sysRaycast;
    float magicArrowX = 0.1f;
    float magicArrowY = -2.0f;

    // Builds the grid for the items: numColumns visible columns (fewer when
    // the items need fewer) of numRows bubbles of nodeWidth x nodeHeight,
    // gap apart, the block centred on basePos. selector runs when an item's
    // bubble is selected; decorator dresses a bubble for its item.
    template <class T>
    void Build(const std::vector<T>& items, int numColumns, int numRows, int nodeWidth, int nodeHeight, int gap,
               std::function<void(const T&, BubbleNode2*)> selector, const Engine::Vector2& basePos,
               std::function<void(const T&, BubbleNode2*)> decorator);
    // Replaces the items (of the built type), recomputes maxColumns, lowers
    // numColumns to it when smaller and redecorates; the scroll range stays.
    template <class T>
    void UpdateGrid(const std::vector<T>& items);
    // Removes the first item equal to item, then as UpdateGrid.
    template <class T>
    void RemoveItem(const T& item);
    // For every bubble of every column (the spare one too) that holds an item.
    template <class T>
    void CallActionOnAllVisible(std::function<void(const T&, BubbleNode2*)> action);
    // The items when they are of type T, else none.
    template <class T>
    const std::vector<T>* Items() const;
    std::size_t ItemCount() const { return m_items ? m_items->size() : 0; }
    bool HasItems() const { return ItemCount() > 0; }
    // The item index the bubble shows; -1 when it shows none.
    int IndexOf(const BubbleNode2* bubble) const;

    void Redecorate();
    void enableNodeSelect(bool flag);
    void UpdateActions();
    void setSelectedIndex(int index, bool force = false);
    void RestorePosition(const std::string& key);
    void SavePosition();
    void manualScroll(const Engine::Vector2& input, bool swipe);
    void enableScrolling(bool flag) { m_can_scroll = flag; }
    void enableGazeBasedScrolling(bool flag) { m_gaze_can_scroll = flag; }
    void overrideDeadZone(float deadZone) { scrollDeadZone = deadZone; }
    void SetBubbleType(BubbleType type) { bubbleType = type; }
    void setGridAlpha(float alpha);
    void showLabels(bool flag);
    std::vector<BubbleNode2*> GetNodes() const;
    void HideItems();
    void ShowItems();
    // Destroys every bubble of the columns and under top and back; forgets
    // the items, columns, selector and decorator; hides the arrows and the
    // items background. Nothing without items.
    void DestroyItems();
    bool empty() const noexcept { return columns.empty(); }
    // DestroyItems, forgets the raycaster, destroys the object 2 s later and disables the component.
    void DestroyGrid();
    void TransitionToTop(BubbleNode2* bubble);
    BubbleNode2* CreateBubbleAbove(const std::string& name);
    BubbleNode2* CreateSquareBubbleAbove(const std::string& name);
    BubbleNode2* CreateSquareBubbleAbove(const std::string& name, const Engine::Vector2& offset);
    BubbleNode2* CreateSquareBubbleBelow(const std::string& name, const Engine::Vector2& position);
    BubbleNode2* CreateBubbleBelow(const std::string& name);
    void SetPosition(const Engine::Vector2& position);
    // The confinement quad for gaze scrolling on the grid's object, and its removal.
    void limitScrollToGrid();
    void removeGridScrollLimit();
    void maskOutGrid(const std::shared_ptr<Engine::Sprite>& sprite);
    void maskOutGrid(const std::shared_ptr<Engine::Sprite>& sprite, const Engine::Vector2& maskSize);
    void setMaskSize(const Engine::Vector2& size);
    void recenterArrowsWithYOffset(float y);
    void OverrideMagicArrowPos(float x, float y) {
        magicArrowX = x;
        magicArrowY = y;
    }
    Engine::Vector2 getTotalGridSize() const { return m_total_size; }
    Engine::Vector2 getNodeSize() const {
        return {static_cast<float>(nodeWidth), static_cast<float>(nodeHeight)};
    }
    int MinScroll() const { return minScrollLeft; }
    int MaxScroll() const { return maxScrollLeft; }
    // Items exist, maxScrollLeft > 0 and scrolling is allowed.
    bool IsScrollable() const;
    // The range is not 0 ... 0 (the menu sizes its bounds by it).
    bool canScroll() const { return minScrollLeft != 0 || maxScrollLeft != 0; }

    // One scroll step with the input (x scrolls, y unused): gaze, arrows,
    // axis and swipes all end here.
    void UpdateScroll(const Engine::Vector2& input, bool swipe);
    // Settles towards the nearest column when nothing scrolls.
    void snapToGrid();
    // The arrows' anchors for the phone view (on) or the stereo view (off).
    void MagicExperienceScrolling(bool on);
    // The nearest column's index at the current scroll.
    int NearestColumn() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<Grid>& f);

private:
    template <class T>
    TypedGridItems<T>* Typed() const {
        return dynamic_cast<TypedGridItems<T>*>(m_items.get());
    }

    // The untyped part of Build, after the items and callbacks are stored.
    void BuildLayout(int numColumns, int numRows, int nodeWidth, int nodeHeight, int gap,
                     const Engine::Vector2& basePos);
    // After the items changed: maxColumns, numColumns and a redecoration.
    void ItemsChanged();
    void SelectItem(int index, BubbleNode2* bubble);
    // Moves the columns by dx (old scroll - new scroll), refilling those that wrap.
    void updateColumns(float dx);
    void ShowArrows();
    bool CheckArrowTouch();
    void GazeScroll();
    void PhoneViewScroll();
    float Step() const { return static_cast<float>(nodeWidth + gap); }
    Engine::Vector2 ArrowInput(float direction) const;
    void OnViewModeChanged(const void* sender, ViewModeChanged& args);
    void DestroyBubblesUnder(Engine::RectTransform* holder);
    static void DestroyBubble(BubbleNode2* bubble);

    std::shared_ptr<GridItems> m_items;
    Callback m_selector;
    Callback m_decorator;
    // Reused for the bubbles' names so that refilling a column allocates nothing.
    std::string m_nameScratch;
    // The arrow press's hits, kept between frames.
    std::vector<Engine::RaycastResult> m_arrowHits;
    bool m_viewModeSubscribed = false;
};

// ---- templates ----

template <class T>
void Grid::Build(const std::vector<T>& items, int columns_, int rows, int width, int height, int gap_,
                 std::function<void(const T&, BubbleNode2*)> selector, const Engine::Vector2& basePos,
                 std::function<void(const T&, BubbleNode2*)> decorator) {
    auto typed = std::make_shared<TypedGridItems<T>>();
    typed->list = items;
    m_selector = typed->ByIndex(std::move(selector));
    m_decorator = typed->ByIndex(std::move(decorator));
    m_items = std::move(typed);
    BuildLayout(columns_, rows, width, height, gap_, basePos);
}

template <class T>
void Grid::UpdateGrid(const std::vector<T>& items) {
    TypedGridItems<T>* list = Typed<T>();
    if (!list) return;
    list->list = items;
    ItemsChanged();
}

template <class T>
void Grid::RemoveItem(const T& item) {
    TypedGridItems<T>* list = Typed<T>();
    if (!list) return;
    for (auto it = list->list.begin(); it != list->list.end(); ++it)
        if (*it == item) {
            list->list.erase(it);
            break;
        }
    ItemsChanged();
}

template <class T>
void Grid::CallActionOnAllVisible(std::function<void(const T&, BubbleNode2*)> action) {
    TypedGridItems<T>* list = Typed<T>();
    if (!list || !action) return;
    const Callback erased = list->ByIndex(std::move(action));
    for (const Column& column : columns) column.CallActionOnAllVisible(*this, erased);
}

template <class T>
const std::vector<T>* Grid::Items() const {
    const TypedGridItems<T>* list = Typed<T>();
    return list ? &list->list : nullptr;
}

}  // namespace Zorvik
