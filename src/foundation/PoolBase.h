#pragma once
// What the pool components share: the owned objects, the free list, timed
// reclaims and the size steps spread over frames. T is an engine object type
// (GameObject or a component); a missing object is a null or destroyed one.
// Main thread only.
//
// Shrinking only destroys objects at rest (or missing ones): an object a
// caller still uses is destroyed when it comes back, since the pool is then
// over its size.

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <functional>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"

namespace Zorvik {

template <class T, class Base>
class PoolBase : public Base {
public:
    struct TimedReclaim {
        float m_time_left = 0;
        Engine::Ref<T> m_obj;
    };

    std::vector<Engine::Ref<T>> m_pool;       // every owned object, in order of creation
    std::vector<Engine::Ref<T>> m_free_list;  // owned objects at rest
    std::int32_t m_pool_size = 1;
    std::int32_t m_spawn_rate = 1;
    std::int32_t m_destroy_rate = 1;
    std::function<void(T*)> m_on_create;
    std::function<void(T*)> m_on_destroy;
    std::function<void(T*)> m_on_disable;
    std::function<void(T*)> m_on_enable;

    virtual bool canCreateObjects() { return true; }
    virtual T* createPoolObject() {
        if constexpr (std::is_same_v<T, Engine::GameObject>)
            return Engine::GameObject::Create();
        else
            return nullptr;
    }
    virtual void destroyPoolObject(T*) {}
    virtual void disablePoolObject(T*) {}
    virtual void enablePoolObject(T*) {}

    // One object, or null when the free list is empty and none may be made.
    T* getNext(bool allow_overflow) {
        Engine::Ref<T> obj;
        if (!m_free_list.empty()) {
            obj = m_free_list.front();
            m_free_list.erase(m_free_list.begin());
        }
        if (!obj && allow_overflow && canCreateObjects()) {
            obj = createObj();
            m_pool.push_back(obj);
        }
        enableObj(obj.get());
        return obj.get();
    }

    // Gives an object back: to rest, or out of the pool when it is over its size.
    void reclaim(T* obj) {
        if (!obj && logNullReclaim()) Engine::Debug::LogError("Trying to reclaim a null object, impossible!");
        disableObj(obj);
        if (m_pool.size() > static_cast<std::size_t>(std::max(m_pool_size, 0))) {
            auto it = std::find_if(m_pool.begin(), m_pool.end(), [&](const Engine::Ref<T>& r) { return Same(r, obj); });
            if (it != m_pool.end()) m_pool.erase(it);
            destroyObj(obj);
            return;
        }
        if (std::none_of(m_free_list.begin(), m_free_list.end(), [&](const Engine::Ref<T>& r) { return Same(r, obj); }))
            m_free_list.emplace_back(obj);
    }
    // Gives it back once delay_seconds of frame time have passed.
    void reclaim(T* obj, float delay_seconds) { m_reclaim_list.push_back({delay_seconds, Engine::Ref<T>(obj)}); }

    std::int32_t lastPoolSize() const noexcept { return m_last_pool_size; }
    std::size_t pendingReclaims() const noexcept { return m_reclaim_list.size(); }

protected:
    // Whether a missing object given to reclaim is logged.
    virtual bool logNullReclaim() const { return true; }

    void updatePoolSize() {
        if (m_pool_size == m_last_pool_size) return;
        const std::size_t wanted = static_cast<std::size_t>(std::max(m_pool_size, 0));
        if (m_pool_size < m_last_pool_size) {
            int destroyed = 0;
            while (m_pool.size() > wanted) {
                // The last entry that is at rest or missing; those in use wait for their reclaim.
                auto it = std::find_if(m_pool.rbegin(), m_pool.rend(), [&](const Engine::Ref<T>& r) {
                    return !r || std::any_of(m_free_list.begin(), m_free_list.end(),
                                             [&](const Engine::Ref<T>& f) { return Same(f, r.rawPointer()); });
                });
                if (it == m_pool.rend()) break;
                Engine::Ref<T> victim = *it;
                m_pool.erase(std::next(it).base());
                std::erase_if(m_free_list, [&](const Engine::Ref<T>& f) { return Same(f, victim.rawPointer()); });
                destroyObj(victim.get());
                if (++destroyed >= m_destroy_rate) return;  // the next frame goes on
            }
            m_last_pool_size = m_pool_size;
            return;
        }
        if (!canCreateObjects()) {
            m_last_pool_size = m_pool_size;
            return;
        }
        int created = 0;
        while (m_pool.size() < wanted) {
            Engine::Ref<T> obj(createObj());
            m_pool.push_back(obj);
            m_free_list.push_back(obj);
            if (++created >= m_spawn_rate) return;
        }
        m_last_pool_size = m_pool_size;
    }

    void updateDelayedReclaims() {
        const float dt = static_cast<float>(Engine::Time::deltaTime());
        for (std::size_t i = 0; i < m_reclaim_list.size();) {
            m_reclaim_list[i].m_time_left -= dt;
            if (m_reclaim_list[i].m_time_left <= 0) {
                Engine::Ref<T> obj = m_reclaim_list[i].m_obj;
                m_reclaim_list.erase(m_reclaim_list.begin() + static_cast<std::ptrdiff_t>(i));
                reclaim(obj.get());
            } else {
                ++i;
            }
        }
    }

    void destroyAll() {
        auto owned = m_pool;
        for (auto& obj : owned) {
            disableObj(obj.get());
            destroyObj(obj.get());
        }
        m_pool.clear();
        m_free_list.clear();
    }

private:
    static bool Same(const Engine::Ref<T>& r, const T* obj) {
        if (!obj) return !r;
        return r.rawPointer() == obj;
    }
    T* createObj() {
        T* obj = createPoolObject();
        if (m_on_create) m_on_create(obj);
        return obj;
    }
    void destroyObj(T* obj) {
        if (!Alive(obj)) return;
        if (m_on_destroy) m_on_destroy(obj);
        destroyPoolObject(obj);
    }
    void disableObj(T* obj) {
        if (!Alive(obj)) return;
        if (m_on_disable) m_on_disable(obj);
        disablePoolObject(obj);
    }
    void enableObj(T* obj) {
        if (!Alive(obj)) return;
        if (m_on_enable) m_on_enable(obj);
        enablePoolObject(obj);
    }
    static bool Alive(T* obj) { return obj && !obj->IsDestroyed(); }

    std::vector<TimedReclaim> m_reclaim_list;
    std::int32_t m_last_pool_size = 1;
};

}  // namespace Zorvik
