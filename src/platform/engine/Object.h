#pragma once
// Base of every engine object (game objects and components).
//
// Each object has a per-runtime instance id, a name and a shared life block.
// Handles (Engine::Ref) hold the life block, so a handle to a destroyed object
// tests false and never reaches freed memory.

#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Shared by an object and every handle to it. `alive` turns false when the
// object is destroyed; the block itself outlives the object.
struct ObjectLife {
    bool alive = true;
};

class GameObject;
template <class T>
class Ref;

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique within the runtime, never reused.
    int GetInstanceID() const noexcept { return m_instanceId; }

    // A component's name is its game object's name (setting it renames the object).
    virtual const std::string& name() const;
    virtual void SetName(std::string name);

    // True once the object has been destroyed (immediately, or by a deferred
    // Destroy that has taken effect). False during its own OnDisable/OnDestroy.
    bool IsDestroyed() const noexcept { return !m_life->alive; }
    const std::shared_ptr<ObjectLife>& life() const noexcept { return m_life; }

    // Destroys obj at the end of the current frame (or of the next frame when
    // called between frames), or once delay_s of scaled time has passed.
    // A game object goes with its children and components. Null, already
    // destroyed objects and a Transform (destroy its game object instead) are
    // refused; the last one logs an error.
    static void Destroy(Object* obj, double delay_s = 0);
    template <class T>
    static void Destroy(const Ref<T>& obj, double delay_s = 0);

    // Destroys obj now: OnDisable and OnDestroy run, handles test false, the
    // object leaves its parent, scene and update lists before this returns.
    // Its memory is reclaimed at the next safe point (the end of the current
    // frame phase), so destroying an object inside its own callback, a task,
    // or while iterating components never touches freed memory.
    static void DestroyImmediate(Object* obj);
    template <class T>
    static void DestroyImmediate(const Ref<T>& obj);

    // Moves the root game object (or the root game object of a component) to
    // the kept-across-loads scene "DontDestroyOnLoad". A non-root object logs
    // a warning and stays where it is.
    static void DontDestroyOnLoad(Object* obj);

    // Every component of type T (an interface type works: dynamic_cast) on
    // the active game objects of all loaded scenes, the kept scene last,
    // disabled components included; in
    // hierarchy order (scenes in order, roots in order, depth-first pre-order,
    // components in order). includeInactive adds inactive objects.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    // The first of FindObjectsOfType<T>, or null.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);

protected:
    explicit Object(std::string name = {});

private:
    friend class ObjectRegistry;
    friend class GameObject;

    int m_instanceId;
    std::string m_name;
    std::shared_ptr<ObjectLife> m_life;
};

namespace detail {
// All components in FindObjectsOfType order (see Object::FindObjectsOfType).
std::vector<Object*> AllComponents(bool includeInactive);
}  // namespace detail

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Object* o : detail::AllComponents(includeInactive))
        if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    for (Object* o : detail::AllComponents(includeInactive))
        if (auto* t = dynamic_cast<T*>(o)) return t;
    return nullptr;
}

}  // namespace Engine

#include "platform/engine/Ref.h"

namespace Engine {
template <class T>
void Object::Destroy(const Ref<T>& obj, double delay_s) {
    Destroy(static_cast<Object*>(obj.get()), delay_s);
}
template <class T>
void Object::DestroyImmediate(const Ref<T>& obj) {
    DestroyImmediate(static_cast<Object*>(obj.get()));
}
}  // namespace Engine
