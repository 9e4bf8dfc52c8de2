#pragma once
// A pool of scene objects cloned from one template (set in the scene data),
// kept under the pool's own object. At rest an object is inactive and back
// under the pool (whoever it was handed to moved it); handed out it is active.

#include "foundation/GenericPool.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

// The pool's scene fields, for registrations of pools derived from it.
#define ZORVIK_SCENE_OBJECT_POOL_FIELDS                                                   \
    Engine::Field("m_template_object", &Zorvik::SceneObjectPool::m_template_object),      \
        Engine::Field("m_template", &Zorvik::SceneObjectPool::m_template),                \
        Engine::Field("m_pool_size", &Zorvik::SceneObjectPool::m_pool_size),              \
        Engine::Field("m_spawn_rate", &Zorvik::SceneObjectPool::m_spawn_rate),            \
        Engine::Field("m_destroy_rate", &Zorvik::SceneObjectPool::m_destroy_rate)

namespace Zorvik {

class SceneObjectPool : public GenericPool<Engine::GameObject> {
public:
    Engine::Ref<Engine::GameObject> m_template_object;
    // A template resource, for pools whose objects are not in the scene;
    // used when there is no template object.
    std::shared_ptr<Engine::Template> m_template;

    using GenericPool<Engine::GameObject>::getNext;
    // getNext, then the object placed at the world position and rotation.
    Engine::GameObject* getNext(const Engine::Vector3& position, const Engine::Quaternion& rotation,
                                bool allow_overflow);

    // Clones the template under this object, keeping its world position; the
    // clone keeps the template's active state (a template resource is made
    // under this object).
    Engine::GameObject* createPoolObject() override;
    void destroyPoolObject(Engine::GameObject* obj) override;
    void disablePoolObject(Engine::GameObject* obj) override;
    void enablePoolObject(Engine::GameObject* obj) override;
};

}  // namespace Zorvik
