#pragma once
// A horizontal row of tab bubbles, one per item, each dressed by the
// caller's decorator and selected through the caller's selector; tabs can
// be made unselectable one by one with a bit mask. The row is laid out from
// the preferred widths of the tabs' labels and centred on its base position
// (shifted by finalPositionXOffset before scaling). Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "ui/panes/GridItems.h"

namespace Engine {
class RectTransform;
class Template;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;

class TabBar : public BaseComponent {
public:
    using Callback = GridItems::Callback;

    // --- Scene data ---
    Engine::Ref<NodeUI> bubbles;
    std::shared_ptr<Engine::Template> itemTemplate;
    Engine::Ref<Engine::RectTransform> barTransform;

    // The tabs in item order; none before a build and after DestroyItems.
    std::vector<Engine::Ref<BubbleNode2>> nodes;
    bool hasNodes = false;
    bool refreshLayout = false;
    float advanceWidthMul = 0.5f;
    float advanceOffset = 60;
    float labelWidthMul = 1;
    float labelOffset = 60;
    float labelBGWidthMul = 0.5f;
    float labelBGOffset = -45;
    float progressWidthMul = 0.5f;
    float progressOffset = 0;
    float lastLabelBGOffset = 0;
    float overallScale = 1.2f;
    float finalPositionXOffset = 10;

    // Builds one tab per item at basePos. Throws std::bad_cast (building
    // nothing) when the bar's object is not a rectangle.
    template <class T>
    void Build(const Engine::Vector2& basePos, const std::vector<T>& items,
               std::function<void(const T&, BubbleNode2*)> selector,
               std::function<void(const T&, BubbleNode2*)> decorator);
    // The items when they are of type T, else none.
    template <class T>
    const std::vector<T>* Items() const;
    std::size_t ItemCount() const { return m_items ? m_items->size() : 0; }

    // The stored decorator again on every tab; after it tabs no longer come to the front when focused.
    void RedecorateAll();
    void SetAllSelectable(bool selectable);
    // Tab i is selectable when bit i (from 0) of the mask is set.
    void SetAllSelectableMask(std::int32_t selectableBitMask);
    void DestroyItems();
    void RefreshLayout();

    void Update() override;

    static void RegisterFields(Engine::ComponentFields<TabBar>& f);

private:
    // Places the bar and makes the tabs once items and callbacks are stored.
    void BuildTabs(const Engine::Vector2& basePos, const Callback& callerDecorator);
    void SetSelectorAction(std::size_t index, bool selectable);

    std::shared_ptr<GridItems> m_items;
    Callback m_decorator;
    Callback m_selector;
};

template <class T>
void TabBar::Build(const Engine::Vector2& basePos, const std::vector<T>& items,
                   std::function<void(const T&, BubbleNode2*)> selector,
                   std::function<void(const T&, BubbleNode2*)> decorator) {
    auto typed = std::make_shared<TypedGridItems<T>>();
    typed->list = items;
    const Callback callerDecorator = typed->ByIndex(std::move(decorator));
    m_selector = typed->ByIndex(std::move(selector));
    m_items = std::move(typed);
    BuildTabs(basePos, callerDecorator);
}

template <class T>
const std::vector<T>* TabBar::Items() const {
    const auto* list = dynamic_cast<const TypedGridItems<T>*>(m_items.get());
    return list ? &list->list : nullptr;
}

}  // namespace Zorvik
