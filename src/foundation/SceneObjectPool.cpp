/*
 * Supplies GenericPool with the steps that create, destroy, disable and enable one scene object.
 * The placing getNext takes an object through the base class first and then sets its world pose,
 * and createPoolObject and disablePoolObject both leave the object as a child of the pool.
 */
#include "foundation/SceneObjectPool.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SceneObjectPool, "Zorvik.SceneObjectPool",
                          ZORVIK_SCENE_OBJECT_POOL_FIELDS);

namespace Zorvik {

Engine::GameObject* SceneObjectPool::getNext(const Engine::Vector3& position, const Engine::Quaternion& rotation,
                                             bool allow_overflow) {
    Engine::GameObject* obj = getNext(allow_overflow);
    // A null from the base getNext is handed on to the caller, who has to test for it.
    if (obj) obj->transform()->SetPositionAndRotation(position, rotation);
    return obj;
}

Engine::GameObject* SceneObjectPool::createPoolObject() {
    if (!m_template_object && m_template) return Engine::Instantiate(m_template, transform());
    Engine::GameObject* obj = Engine::Instantiate(m_template_object.get());
    if (obj) obj->transform()->SetParent(transform(), true);
    return obj;
}

void SceneObjectPool::destroyPoolObject(Engine::GameObject* obj) { Engine::Object::Destroy(obj); }

void SceneObjectPool::disablePoolObject(Engine::GameObject* obj) {
    // Back at rest under the pool, whoever held it while it was handed out.
    obj->SetActive(false);
    // The world pose is kept, so a returned object rests where it was last used until it is placed
    // again.
    obj->transform()->SetParent(transform(), true);
}

void SceneObjectPool::enablePoolObject(Engine::GameObject* obj) { obj->SetActive(true); }

}  // namespace Zorvik
