/*
 * Supplies the four steps a generic pool needs for outline objects: make, wake, put to rest and
 * destroy. A new object starts inactive, is switched on when enabled, and is cleared of its
 * outline before it rests again.
 */
#include "ui/input/OutlineInstancePool.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OutlineInstancePool, "Zorvik.OutlineInstancePool",
                          Engine::Field("m_template", &Zorvik::OutlineInstancePool::m_template),
                          Engine::Field("m_pool_size", &Zorvik::OutlineInstancePool::m_pool_size));

namespace Zorvik {

OutlineInstance* OutlineInstancePool::createPoolObject() {
    // Each attempt without a template logs and yields null, so callers have to expect a null
    // object.
    if (!m_template) {
        Engine::Debug::LogError("OutlineInstancePool has no outline object template");
        return nullptr;
    }
    Engine::GameObject* clone = Engine::Instantiate(*m_template, transform());
    clone->SetName("Outline Object");
    clone->SetActive(false);
    OutlineInstance* drawer = clone->GetComponent<OutlineInstance>();
    // A drawer added here has empty scene references, so it can be bound to an outline but has no
    // renderer to show it with.
    if (!drawer) drawer = clone->AddComponent<OutlineInstance>();
    return drawer;
}

void OutlineInstancePool::destroyPoolObject(OutlineInstance* obj) { Engine::Object::Destroy(obj->gameObject()); }

void OutlineInstancePool::disablePoolObject(OutlineInstance* obj) {
    // Reset() hides only the wrapper and the renderer and gives the outlined material its queue
    // back; the object itself is switched off below.
    obj->Reset();
    obj->transform()->SetParent(transform(), false);
    obj->gameObject()->SetActive(false);
}

void OutlineInstancePool::enablePoolObject(OutlineInstance* obj) { obj->gameObject()->SetActive(true); }

}  // namespace Zorvik
