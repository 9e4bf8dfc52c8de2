/*
 * Nests one layout inside an element through a two-way link: m_layout here and m_container in the
 * layout. AttachLayout keeps both ends in step and reparents the layout, while DoUpdate passes the
 * region's size down and the nested layout's needs back up.
 */
#include "ui/json/UILayoutContainer.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonRead.h"
#include "platform/engine/Transform.h"
#include "ui/json/UIAnimator.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIGridLayout.h"
#include "ui/json/UIRegion.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UILayoutContainer, "Zorvik.UILayoutContainer");

namespace Zorvik {

namespace {
// Counts t itself as inside; a null ancestor gives false for any t.
bool IsInside(const Engine::Transform* t, const Engine::Transform* ancestor) {
    for (; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}
}  // namespace

void UILayoutContainer::Init(UIGridLayout* layout, const nlohmann::json& obj) {
    UIContainer::Init(layout, obj);
    DoUpdate();
}

void UILayoutContainer::Parse(UIGridLayout* layout, const nlohmann::json& obj) {
    using Engine::JsonRead;
    if (auto v = JsonRead::Text(obj, "Name")) gameObject()->SetName(*v);
    if (auto v = JsonRead::Text(obj, "Layout")) {
        UIGridLayout* shown = layout && layout->m_uiGrid ? layout->m_uiGrid->GridLayout(*v) : nullptr;
        if (!shown)
            Engine::Debug::LogError("Missing GridLayout: " + *v);
        else
            AttachLayout(shown);
    }
}

void UILayoutContainer::AttachLayout(UIGridLayout* layout) {
    UIGridLayout* old = m_layout.get();
    if (old == layout) return;
    // A layout that holds this element cannot move inside it.
    if (layout && IsInside(transform(), layout->transform())) {
        Engine::Debug::LogError("Missing GridLayout: " + layout->m_name);
        return;
    }
    // The replaced layout is hidden and unlinked but not closed, so it can be attached again
    // later. A null layout stops after this step.
    if (old) {
        old->gameObject()->SetActive(false);
        old->m_container = nullptr;
    }
    m_layout = nullptr;
    m_animatorOverride = nullptr;
    if (!layout) return;
    // A layout has one container at a time, so the previous holder loses its links before this one
    // takes over.
    if (UILayoutContainer* other = layout->m_container.get(); other && other != this) {
        other->m_layout = nullptr;
        other->m_animatorOverride = nullptr;
    }
    m_layout = Engine::Ref<UIGridLayout>(layout);
    layout->m_container = Engine::Ref<UILayoutContainer>(this);
    layout->transform()->SetParent(transform(), false);
    layout->gameObject()->SetActive(true);
    m_animatorOverride = Engine::Ref<UIAnimator>(layout->animator());
}

void UILayoutContainer::DoUpdate() {
    UIGridLayout* nested = m_layout.get();
    if (!vars.m_region || !nested) return;
    // Sizing comes first, because the calculated sizes read below result from it.
    nested->UpdateForSize(vars.m_region->width, vars.m_region->height);
    UIContainer::DoUpdate();
    const auto& m = vars.m_margin;
    // Margins are added back: a calculated height of 80 with m[2] and m[3] at 5 requests 90.
    vars.m_region->SetAutoHeight(nested->calculatedHeight() + m[2] + m[3]);
    vars.m_region->SetAutoWidth(nested->calculatedWidth() + m[0] + m[1]);
}

void UILayoutContainer::Close() {
    UIGridLayout* nested = m_layout.get();
    UIContainer::Close();
    // Another container may have taken the layout since, and its link must survive.
    if (nested && nested->m_container.get() == this) nested->m_container = nullptr;
    m_layout = nullptr;
}

}  // namespace Zorvik
