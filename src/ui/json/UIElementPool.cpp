/*
 * Hands out scene objects for UI roots, layouts and elements, and takes them back for reuse. The
 * public getters go through Take, which prefers a free object over a new clone, then check for the
 * expected component, raise a count and reset the transform. Return works out the kind, and Put
 * hides the object under the pool and lists it. Being inactive and a child of the pool is what
 * marks an object as returned, so both must hold for whatever sits in a free list.
 */
#include "ui/json/UIElementPool.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "ui/json/UIBase.h"
#include "ui/json/UICollectionContainer.h"
#include "ui/json/UIContainer.h"
#include "ui/json/UIGridLayout.h"
#include "ui/json/UILayoutContainer.h"
#include "ui/json/UIMaskContainer.h"
#include "ui/json/UIQuadContainer.h"
#include "ui/json/UITextContainer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIElementPool, "Zorvik.UIElementPool");

namespace Zorvik {

void UIElementPool::RegisterFields(Engine::ComponentFields<UIElementPool>& f) {
    f.Add("m_uiBaseTemplate", &UIElementPool::m_uiBaseTemplate);
    f.Add("m_gridLayoutTemplate", &UIElementPool::m_gridLayoutTemplate);
    f.Add("m_quadTemplate", &UIElementPool::m_quadTemplate);
    f.Add("m_maskTemplate", &UIElementPool::m_maskTemplate);
    f.Add("m_textTemplate", &UIElementPool::m_textTemplate);
    f.Add("m_layoutTemplate", &UIElementPool::m_layoutTemplate);
    f.Add("m_collectionTemplate", &UIElementPool::m_collectionTemplate);
}

// Lists start empty. With the pool's own object switched off, whatever is parented to it stays out
// of the active hierarchy regardless of its own flag.
void UIElementPool::Wake() {
    Singleton<UIElementPool>::Wake();
    for (auto& list : m_free) list.clear();
    gameObject()->SetActive(false);
}

const std::shared_ptr<Engine::Template>& UIElementPool::TemplateOf(Kind kind) const {
    switch (kind) {
        case RootKind: return m_uiBaseTemplate;
        case LayoutKind: return m_gridLayoutTemplate;
        case QuadKind: return m_quadTemplate;
        case MaskKind: return m_maskTemplate;
        case TextKind: return m_textTemplate;
        case LayoutElementKind: return m_layoutTemplate;
        // Serves CollectionKind, so a new kind needs its own case above or it would be cloned from
        // the collection template.
        default: return m_collectionTemplate;
    }
}

// A reused object comes back inactive, as Put left it, and with the transform of its last use, so
// the callers reset and activate it. Null means that the kind has no template.
Engine::GameObject* UIElementPool::Take(Kind kind, Engine::Transform* parent) {
    auto& list = m_free[kind];
    // Dead entries are dropped on the way: with A, a destroyed object and B listed, the first call
    // gives B and the next one A.
    while (!list.empty()) {
        Engine::GameObject* go = list.back().get();
        list.pop_back();
        if (!go) continue;  // destroyed while pooled
        go->transform()->SetParent(parent, false);
        return go;
    }
    const auto& templ = TemplateOf(kind);
    if (!templ) {
        Engine::Debug::LogError("UIElementPool: no template of kind " + std::to_string(static_cast<int>(kind)));
        return nullptr;
    }
    return Engine::Instantiate(templ, parent);
}

// The class is written with its namespace because inside the pool the plain name means this
// method.
Zorvik::UIBase* UIElementPool::UIBase(Engine::Transform* parent, const std::string& name) {
    Engine::GameObject* go = Take(RootKind, parent);
    Zorvik::UIBase* root = go ? go->GetComponent<Zorvik::UIBase>() : nullptr;
    if (!root) {
        // An object without the component goes back uncounted, so the counts cover just what
        // callers really hold.
        if (go) Put(RootKind, go);
        return nullptr;
    }
    ++m_uiBaseCount;
    go->SetName(name);
    go->transform()->SetParent(parent, true);
    go->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    go->transform()->SetLocalScale(Engine::Vector3(0.5f, 0.5f, 0.5f));
    go->transform()->SetLocalRotation(Engine::Quaternion::identity);
    go->SetActive(true);
    return root;
}

// Does not activate the layout; its Init does that once it is filled.
UIGridLayout* UIElementPool::GridLayout(Engine::Transform* parent) {
    Engine::GameObject* go = Take(LayoutKind, parent);
    UIGridLayout* layout = go ? go->GetComponent<UIGridLayout>() : nullptr;
    if (!layout) {
        if (go) Put(LayoutKind, go);
        return nullptr;
    }
    ++m_layoutCount;
    go->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    go->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    go->transform()->SetLocalRotation(Engine::Quaternion::identity);
    return layout;
}

// The reset matters for reused objects, which may still carry the position of an old region or the
// enlarged scale of a focus.
UIContainer* UIElementPool::Element(Kind kind, Engine::Transform* parent) {
    Engine::GameObject* go = Take(kind, parent);
    UIContainer* e = go ? go->GetComponent<UIContainer>() : nullptr;
    if (!e) {
        if (go) Put(kind, go);
        return nullptr;
    }
    ++m_elementCount;
    go->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    go->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    go->transform()->SetLocalRotation(Engine::Quaternion::identity);
    go->SetActive(true);
    return e;
}

// IsPooled recognises a returned object by exactly these two changes, so neither can be left out.
void UIElementPool::Put(Kind kind, Engine::GameObject* go) {
    go->SetActive(false);
    go->transform()->SetParent(transform(), false);
    m_free[kind].push_back(Engine::Ref<Engine::GameObject>(go));
}

// Both tests are needed: an element in use can be inactive merely because it is hidden.
bool UIElementPool::IsPooled(const Engine::GameObject* go) const {
    return go->transform()->parent() == transform() && !go->activeSelf();
}

// The check comes before the count as well as the list, so closing a root twice lowers the count
// once.
void UIElementPool::Return(Zorvik::UIBase* root) {
    if (IsPooled(root->gameObject())) return;
    Put(RootKind, root->gameObject());
    --m_uiBaseCount;
}

void UIElementPool::Return(UIGridLayout* layout) {
    if (IsPooled(layout->gameObject())) return;
    Put(LayoutKind, layout->gameObject());
    --m_layoutCount;
}

void UIElementPool::Return(UIContainer* element) {
    if (IsPooled(element->gameObject())) return;
    // The kind is told from the class, and what matches no cast counts as a quad. A new element
    // class needs its own test here, or its objects would be handed out as quads.
    Kind kind = QuadKind;
    if (dynamic_cast<UILayoutContainer*>(element))
        kind = LayoutElementKind;
    else if (dynamic_cast<UITextContainer*>(element))
        kind = TextKind;
    else if (dynamic_cast<UIMaskContainer*>(element))
        kind = MaskKind;
    else if (dynamic_cast<UICollectionContainer*>(element))
        kind = CollectionKind;
    Put(kind, element->gameObject());
    --m_elementCount;
}

}  // namespace Zorvik
