#pragma once
// The pool of the scene objects of JSON-declared UIs: UI roots, layouts and
// the five element kinds, each cloned from its object template when its
// free list is empty. Free lists are stacks (the last returned is taken
// first); returned objects sit inactive under the pool's own object, which
// is switched off when the pool wakes. Counts of what is in use are kept so
// that a leak shows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Template;
class Transform;
}  // namespace Engine

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class UIBase;
class UIContainer;
class UIGridLayout;

class UIElementPool : public Singleton<UIElementPool> {
public:
    enum Kind : int { RootKind = 0, LayoutKind, QuadKind, MaskKind, TextKind, LayoutElementKind, CollectionKind, kKinds };

    std::shared_ptr<Engine::Template> m_uiBaseTemplate;
    std::shared_ptr<Engine::Template> m_gridLayoutTemplate;
    std::shared_ptr<Engine::Template> m_quadTemplate;
    std::shared_ptr<Engine::Template> m_maskTemplate;
    std::shared_ptr<Engine::Template> m_textTemplate;
    std::shared_ptr<Engine::Template> m_layoutTemplate;
    std::shared_ptr<Engine::Template> m_collectionTemplate;

    Zorvik::UIBase* UIBase(Engine::Transform* parent, const std::string& name);
    UIGridLayout* GridLayout(Engine::Transform* parent);
    UIContainer* Quad(Engine::Transform* parent) { return Element(QuadKind, parent); }
    UIContainer* Mask(Engine::Transform* parent) { return Element(MaskKind, parent); }
    UIContainer* Text(Engine::Transform* parent) { return Element(TextKind, parent); }
    UIContainer* Layout(Engine::Transform* parent) { return Element(LayoutElementKind, parent); }
    UIContainer* Collection(Engine::Transform* parent) { return Element(CollectionKind, parent); }

    void Return(Zorvik::UIBase* root);
    void Return(UIContainer* element);
    void Return(UIGridLayout* layout);

    std::int32_t m_uiBaseCount = 0;
    std::int32_t m_layoutCount = 0;
    std::int32_t m_elementCount = 0;
    std::size_t FreeCount(Kind kind) const { return m_free[kind].size(); }

    static void RegisterFields(Engine::ComponentFields<UIElementPool>& f);

protected:
    void Wake() override;

private:
    Engine::GameObject* Take(Kind kind, Engine::Transform* parent);
    UIContainer* Element(Kind kind, Engine::Transform* parent);
    void Put(Kind kind, Engine::GameObject* go);
    // Already returned: a second return must not list it twice.
    bool IsPooled(const Engine::GameObject* go) const;
    const std::shared_ptr<Engine::Template>& TemplateOf(Kind kind) const;

    std::vector<Engine::Ref<Engine::GameObject>> m_free[kKinds];
};

}  // namespace Zorvik
