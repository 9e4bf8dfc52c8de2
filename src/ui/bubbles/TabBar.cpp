/*
 * Builds a row of tabs by cloning one template per item, then spaces them by the measured width of
 * their labels. Build stores the items and selector and passes control to BuildTabs, which fills
 * the node list that the selection, decoration, layout and destruction methods all work from.
 * Those methods skip references whose tab has gone. Layout has to follow decoration, because the
 * label text decides the widths.
 */
#include "ui/bubbles/TabBar.h"

#include <typeinfo>

#include "facts/MenuSources.h"
#include "foundation/RectTransformExt.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TabBar, "Zorvik.TabBar");

namespace Zorvik {

// The node list and its hasNodes flag are not registered: they are run-time state, set by
// BuildTabs and DestroyItems.
void TabBar::RegisterFields(Engine::ComponentFields<TabBar>& f) {
    f.Add("bubbles", &TabBar::bubbles);
    f.Add("itemTemplate", &TabBar::itemTemplate);
    f.Add("barTransform", &TabBar::barTransform);
    f.Add("refreshLayout", &TabBar::refreshLayout);
    f.Add("advanceWidthMul", &TabBar::advanceWidthMul);
    f.Add("advanceOffset", &TabBar::advanceOffset);
    f.Add("labelWidthMul", &TabBar::labelWidthMul);
    f.Add("labelOffset", &TabBar::labelOffset);
    f.Add("labelBGWidthMul", &TabBar::labelBGWidthMul);
    f.Add("labelBGOffset", &TabBar::labelBGOffset);
    f.Add("progressWidthMul", &TabBar::progressWidthMul);
    f.Add("progressOffset", &TabBar::progressOffset);
    f.Add("lastLabelBGOffset", &TabBar::lastLabelBGOffset);
    f.Add("overallScale", &TabBar::overallScale);
    f.Add("finalPositionXOffset", &TabBar::finalPositionXOffset);
}

void TabBar::BuildTabs(const Engine::Vector2& basePos, const Callback& callerDecorator) {
    auto* own = gameObject()->GetComponent<Engine::RectTransform>();
    if (!own) {
        // Build has already stored the new items and selector, so both are dropped before the
        // throw and ItemCount returns 0.
        m_items.reset();
        m_selector = nullptr;
        throw std::bad_cast();
    }
    own->transform()->SetLocalPosition(Engine::Vector3(basePos.x, basePos.y, 0));
    // The scale is written to the field itself, so later layouts use it as well.
    if (ZorvikDynamicReality::isMagicWindow()) overallScale = 2;

    // DestroyItems finds tabs through this list, so it has to run before a rebuild; once cleared,
    // earlier tabs are out of its reach.
    nodes.clear();
    hasNodes = true;
    // Tabs decorated again no longer come to the front when focused.
    m_decorator = [callerDecorator](std::size_t i, BubbleNode2* b) {
        b->canReorder = false;
        if (callerDecorator) callerDecorator(i, b);
    };
    Engine::Transform* holder = barTransform ? barTransform->transform() : transform();
    NodeUI* systemMenuUI = MenuSources::MenuUI();
    std::string name;
    for (std::size_t i = 0; i < m_items->size(); ++i) {
        Engine::GameObject* obj =
            itemTemplate ? SceneObjectExt::CloneTemplate(itemTemplate, holder, "Tab", false) : nullptr;
        BubbleNode2* tab = obj ? obj->GetComponent<BubbleNode2>() : nullptr;
        if (!tab) continue;
        obj->transform()->SetLocalRotation(Engine::Quaternion::identity);
        tab->SetUI(systemMenuUI);
        tab->InitIsolated(BubbleType::Select, Engine::Vector2());
        tab->SetAlpha(1);
        tab->skipFocussing = true;
        // The plain caller's decorator runs here, not the stored wrapper, so canReorder is left
        // alone on the first pass. Text set now is measured by the layout after the loop.
        if (callerDecorator) callerDecorator(i, tab);
        if (!m_items->Name(i, name)) name = "Tab " + std::to_string(i);
        obj->SetName(name);
        nodes.emplace_back(tab);
        // The tab must already be in the list, since the action is set through its index.
        SetSelectorAction(i, true);
    }
    RefreshLayout();
}

void TabBar::SetSelectorAction(std::size_t index, bool selectable) {
    BubbleNode2* tab = index < nodes.size() ? nodes[index].get() : nullptr;
    if (!tab) return;
    if (selectable && m_selector) {
        // The action holds its own copy of the selector, so a later Build that replaces the member
        // does not change what this tab calls.
        const Callback selector = m_selector;
        tab->SetAction([selector, index](BubbleNode2* b) { selector(index, b); });
    } else {
        tab->SetAction(nullptr);
    }
}

void TabBar::RedecorateAll() {
    if (!hasNodes || !m_decorator) return;
    for (std::size_t i = 0; i < nodes.size() && i < ItemCount(); ++i)
        if (BubbleNode2* tab = nodes[i].get()) m_decorator(i, tab);
}

void TabBar::SetAllSelectable(bool selectable) {
    if (!hasNodes) return;
    for (std::size_t i = 0; i < nodes.size(); ++i) SetSelectorAction(i, selectable);
}

void TabBar::SetAllSelectableMask(std::int32_t selectableBitMask) {
    if (!hasNodes) return;
    // Unsigned, so that bit 31 shifts down cleanly. A mask of 5 (binary 101) leaves tabs 0 and 2
    // selectable. Tabs from 32 on have no bit and become unselectable; shifting that far would be
    // undefined.
    const auto mask = static_cast<std::uint32_t>(selectableBitMask);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        SetSelectorAction(i, i < 32 && ((mask >> i) & 1u) != 0);
}

void TabBar::DestroyItems() {
    if (!hasNodes) return;
    // The list is emptied before any tab is told to go, so code called back from a tab finds a bar
    // without tabs.
    auto old = std::move(nodes);
    nodes.clear();
    hasNodes = false;
    for (auto& ref : old)
        if (BubbleNode2* tab = ref.get()) {
            // A tab still playing its way out can no longer trigger the selector.
            tab->SetAction(nullptr);
            // A tab of a hidden bar runs no frames, so it could never play its way out.
            if (!tab->gameObject()->activeInHierarchy())
                Engine::Object::Destroy(tab->gameObject());
            else
                tab->OnBecomeDestroyed();
        }
}

// Places tabs from left to right, then shifts the whole bar. With the default settings and labels
// 100 and 60 wide, the tabs sit at 0 and 110 (100 * 0.5 + 60), the sum is 200, and the bar's x is
// (10 - 100) * 1.2 = -108.
void TabBar::RefreshLayout() {
    float sum = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        BubbleNode2* tab = nodes[i].get();
        if (!tab) continue;
        // Only the last entry gets the extra offset, which widens both its background and the
        // total used for centring.
        const float b = i + 1 == nodes.size() ? lastLabelBGOffset : 0.0f;
        Engine::RichTextLabel* label = tab->label();
        const float w = label ? label->GetPreferredValues().x : 0.0f;
        tab->SetIsolatedPos(Engine::Vector2(sum, 0));
        if (label) RectTransformExt::SetWidth(label->gameObject()->GetComponent<Engine::RectTransform>(),
                                              w * labelWidthMul + labelOffset);
        if (tab->labelBG)
            RectTransformExt::SetWidth(tab->labelBG->gameObject()->GetComponent<Engine::RectTransform>(),
                                       b + w * labelBGWidthMul + labelBGOffset);
        sum += b + w * advanceWidthMul + advanceOffset;
    }
    auto* own = gameObject()->GetComponent<Engine::RectTransform>();
    if (own && ZorvikDynamicReality::isMagicWindow()) {
        own->SetAnchorMin(Engine::Vector2(0, 1.15f));
        own->SetAnchorMax(Engine::Vector2(0, 1.15f));
        own->SetAnchoredPosition(Engine::Vector2());
    }
    // Read after the anchoring above, which may have moved the bar: y and z are kept, while x is
    // computed afresh, so repeated layouts do not drift.
    const Engine::Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition(Engine::Vector3((finalPositionXOffset - sum / 2) * overallScale, p.y, p.z));
    transform()->SetLocalScale(Engine::Vector3(overallScale, overallScale, overallScale));
}

// With refreshLayout off, a changed label needs an explicit RefreshLayout call.
void TabBar::Update() {
    if (refreshLayout && hasNodes && !nodes.empty()) RefreshLayout();
}

}  // namespace Zorvik
