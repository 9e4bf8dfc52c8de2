#include "platform/engine/ObjectRegistry.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Behaviour.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InvokeTimers.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {

// Calls one behaviour callback; an exception is logged and the caller goes on.
template <class F>
void Call(F&& fn) {
    Debug::Guard(std::forward<F>(fn));
}

// Rounds of callbacks that may create more work (objects made in OnDestroy,
// components made in Start): bounded so that a callback that always makes
// more cannot hang the frame.
constexpr int kMaxRounds = 64;

std::vector<Behaviour*> BehavioursOf(const GameObject* go) {
    std::vector<Behaviour*> out;
    for (int i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (c->isBehaviour()) out.push_back(static_cast<Behaviour*>(c));
    }
    return out;
}

}  // namespace

ObjectRegistry::ObjectRegistry(Runtime& runtime) : m_runtime(runtime) {
    runtime.AddShutdownCallback([this] { DestroyAll(); });
}

ObjectRegistry::~ObjectRegistry() {
    // Normally empty (DestroyAll ran at shutdown); anything left is freed
    // without callbacks.
    for (auto& go : m_objects)
        if (go) go->m_life->alive = false;
    m_graveyard.clear();
    m_objects.clear();
}

void ObjectRegistry::Guard(const std::function<void()>& fn) { Call(fn); }

GameObject* ObjectRegistry::Adopt(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    if (!m_freeList.empty()) {
        raw->m_registryIndex = m_freeList.back();
        m_freeList.pop_back();
        --m_freeSlots;
        m_objects[raw->m_registryIndex] = std::move(go);
    } else {
        raw->m_registryIndex = m_objects.size();
        m_objects.push_back(std::move(go));
    }
    if (m_batchDepth > 0) {
        raw->m_inBatch = true;
        m_batch.emplace_back(raw->life(), raw);
    }
    return raw;
}

// --- Batches ---

void ObjectRegistry::BeginBatch() { ++m_batchDepth; }

void ObjectRegistry::EndBatch() {
    if (m_batchDepth == 0) return;
    if (--m_batchDepth > 0) return;
    auto batch = std::move(m_batch);
    m_batch.clear();
    // Everything of the batch is built: from now on they wake like any object.
    for (auto& [life, go] : batch)
        if (life->alive) go->m_inBatch = false;
    for (auto& [life, go] : batch)
        if (life->alive) Wake(go);
}

// --- Waking, enabling, disabling ---

void ObjectRegistry::OnComponentAdded(GameObject* go, Component* c, bool hasUpdate, bool hasLateUpdate,
                                      bool hasFixedUpdate) {
    if (!c->isBehaviour()) return;
    auto* b = static_cast<Behaviour*>(c);
    if (hasUpdate) {
        b->m_hasUpdate = true;
        b->m_updateSlot = m_update.size();
        m_update.push_back(b);
    }
    if (hasLateUpdate) {
        b->m_hasLateUpdate = true;
        b->m_lateUpdateSlot = m_lateUpdate.size();
        m_lateUpdate.push_back(b);
    }
    if (hasFixedUpdate) {
        b->m_hasFixedUpdate = true;
        b->m_fixedUpdateSlot = m_fixedUpdate.size();
        m_fixedUpdate.push_back(b);
    }
    if (!go->m_inBatch && go->activeInHierarchy()) WakeBehaviour(b);
}

void ObjectRegistry::WakeBehaviour(Behaviour* b) {
    if (b->m_destroying || b->IsDestroyed()) return;
    if (!b->m_awoken) {
        b->m_awoken = true;
        Call([b] { b->Awake(); });
    }
    if (b->m_destroying || b->IsDestroyed()) return;
    if (b->m_enabled && !b->m_enableCalled && b->gameObject()->activeInHierarchy()) EnableBehaviour(b);
}

void ObjectRegistry::EnableBehaviour(Behaviour* b) {
    b->m_enableCalled = true;
    QueueStart(b);
    Call([b] { b->OnEnable(); });
}

void ObjectRegistry::DisableBehaviour(Behaviour* b) {
    if (!b->m_enableCalled) return;
    b->m_enableCalled = false;
    Call([b] { b->OnDisable(); });
}

void ObjectRegistry::QueueStart(Behaviour* b) {
    if (b->m_started || b->m_startQueued) return;
    b->m_startQueued = true;
    m_startQueue.emplace_back(b->life(), b);
}

void ObjectRegistry::Wake(GameObject* go) {
    if (go->m_inBatch || go->m_destroying || go->IsDestroyed()) return;
    for (Behaviour* b : BehavioursOf(go)) {
        // A callback may have deactivated or destroyed the object: the rest
        // wake at its next activation, or never.
        if (go->m_destroying || go->IsDestroyed() || !go->activeInHierarchy()) return;
        WakeBehaviour(b);
    }
}

void ObjectRegistry::OnActivated(GameObject* go) {
    for (GameObject* g : go->Subtree(false))
        if (g->activeInHierarchy()) Wake(g);
}

void ObjectRegistry::OnDeactivated(const std::vector<GameObject*>& wereActive) {
    CoroutineScheduler* tasks = m_runtime.FindService<CoroutineScheduler>();
    for (GameObject* g : wereActive) {
        // Skip objects a callback has since destroyed or activated again.
        if (g->IsDestroyed() || g->activeInHierarchy()) continue;
        for (Behaviour* b : BehavioursOf(g)) {
            if (b->IsDestroyed()) continue;
            DisableBehaviour(b);
            if (tasks) tasks->StopAll(b);
        }
    }
}

void ObjectRegistry::OnEnabledChanged(Behaviour* b) {
    if (!b->m_awoken || b->m_destroying) return;  // not woken yet: waking decides
    if (b->m_enabled) {
        if (!b->m_enableCalled && b->gameObject()->activeInHierarchy()) EnableBehaviour(b);
    } else {
        DisableBehaviour(b);
    }
}

// --- Frame phases ---

void ObjectRegistry::RunStart() {
    for (int round = 0; round < kMaxRounds && !m_startQueue.empty(); ++round) {
        auto queue = std::move(m_startQueue);
        m_startQueue.clear();
        for (auto& [life, b] : queue) {
            if (!life->alive) continue;
            b->m_startQueued = false;
            // Not enabled and active now: queued again by its next OnEnable.
            if (b->m_started || !b->m_enableCalled || b->m_destroying) continue;
            b->m_started = true;
            Call([behaviour = b] { behaviour->Start(); });
        }
    }
}

void ObjectRegistry::RunFixedUpdate() {
    ++m_iterating;
    const std::size_t n = m_fixedUpdate.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = m_fixedUpdate[i];
        if (!b || !b->m_started || !b->m_enableCalled) continue;
        Call([b] { b->FixedUpdate(); });
    }
    --m_iterating;
    Compact(m_fixedUpdate, m_fixedUpdateHoles, &Behaviour::m_fixedUpdateSlot);
}

void ObjectRegistry::RunUpdate() {
    ++m_iterating;
    const std::size_t n = m_update.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = m_update[i];
        if (!b || !b->m_started || !b->m_enableCalled) continue;
        Call([b] { b->Update(); });
    }
    --m_iterating;
    Compact(m_update, m_updateHoles, &Behaviour::m_updateSlot);
}

void ObjectRegistry::RunLateUpdate() {
    ++m_iterating;
    const std::size_t n = m_lateUpdate.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = m_lateUpdate[i];
        if (!b || !b->m_started || !b->m_enableCalled) continue;
        Call([b] { b->LateUpdate(); });
    }
    --m_iterating;
    Compact(m_lateUpdate, m_lateUpdateHoles, &Behaviour::m_lateUpdateSlot);
}

void ObjectRegistry::Compact(std::vector<Behaviour*>& list, std::size_t& holes, std::size_t Behaviour::*slot) {
    // Compact once holes are a quarter of the list: amortised O(1) per removal.
    if (m_iterating > 0 || holes == 0 || holes * 4 < list.size()) return;
    std::size_t out = 0;
    for (Behaviour* b : list) {
        if (!b) continue;
        b->*slot = out;
        list[out++] = b;
    }
    list.resize(out);
    holes = 0;
}

void ObjectRegistry::RemoveFromLists(Behaviour* b) {
    if (b->m_hasUpdate) {
        m_update[b->m_updateSlot] = nullptr;
        b->m_hasUpdate = false;
        ++m_updateHoles;
    }
    if (b->m_hasLateUpdate) {
        m_lateUpdate[b->m_lateUpdateSlot] = nullptr;
        b->m_hasLateUpdate = false;
        ++m_lateUpdateHoles;
    }
    if (b->m_hasFixedUpdate) {
        m_fixedUpdate[b->m_fixedUpdateSlot] = nullptr;
        b->m_hasFixedUpdate = false;
        ++m_fixedUpdateHoles;
    }
}

// --- Destroy ---

void ObjectRegistry::ScheduleDestroy(Object* obj, double due) {
    m_pendingDestroys.push_back({obj->life(), obj, due, m_nextSeq++});
}

void ObjectRegistry::RunDueDestroys(double now) {
    now += InvokeTimers::kDueTolerance_s;  // the same rounding slack as timers
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<PendingDestroy> due;
        std::erase_if(m_pendingDestroys, [&](PendingDestroy& p) {
            if (!p.life->alive) return true;
            if (p.due > now) return false;
            due.push_back(std::move(p));
            return true;
        });
        if (due.empty()) return;
        for (auto& p : due)
            if (p.life->alive) DestroyNow(p.obj);
    }
}

void ObjectRegistry::DestroyNow(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyGameObject(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        DestroyComponent(c);
}

void ObjectRegistry::DestroyComponent(Component* c) {
    if (dynamic_cast<Transform*>(c)) return;  // goes with its object only
    GameObject* go = c->gameObject();
    if (c->isBehaviour()) {
        auto* b = static_cast<Behaviour*>(c);
        if (b->m_destroying) return;
        b->m_destroying = true;
        DisableBehaviour(b);
        if (b->m_awoken) Call([b] { b->OnDestroy(); });
        if (auto* tasks = m_runtime.FindService<CoroutineScheduler>()) tasks->StopAll(b);
        m_runtime.Service<InvokeTimers>().Cancel(b);
        RemoveFromLists(b);
    }
    c->m_life->alive = false;
    auto& list = go->m_components;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        m_graveyard.push_back(std::move(*it));
        list.erase(it);
    }
}

void ObjectRegistry::DestroyGameObject(GameObject* go) {
    if (go->IsDestroyed() || go->m_destroying) return;
    CoroutineScheduler* tasks = m_runtime.FindService<CoroutineScheduler>();
    InvokeTimers& timers = m_runtime.Service<InvokeTimers>();
    std::vector<GameObject*> processed;
    // Callbacks may add children to the dying subtree: those go too, with
    // their own callbacks, in another round.
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<GameObject*> fresh;
        for (GameObject* g : go->Subtree(true))
            if (!g->m_destroying) fresh.push_back(g);
        if (fresh.empty()) break;
        std::vector<std::vector<Behaviour*>> behaviours;
        for (GameObject* g : fresh) {
            g->m_destroying = true;
            behaviours.push_back(BehavioursOf(g));
            for (Behaviour* b : behaviours.back()) b->m_destroying = true;
        }
        for (auto& list : behaviours)
            for (Behaviour* b : list)
                if (!b->IsDestroyed()) DisableBehaviour(b);
        for (auto& list : behaviours)
            for (Behaviour* b : list) {
                if (b->IsDestroyed()) continue;
                if (b->m_awoken) Call([b] { b->OnDestroy(); });
                if (tasks) tasks->StopAll(b);
                timers.Cancel(b);
            }
        processed.insert(processed.end(), fresh.begin(), fresh.end());
    }

    SceneRegistry& scenes = m_runtime.Service<SceneRegistry>();
    for (GameObject* g : processed) {
        Transform* t = g->transform();
        // A parent that dies with it frees its child list anyway.
        if (Transform* parent = t->parent()) {
            if (!parent->gameObject()->m_destroying) parent->RemoveChild(t);
        } else {
            scenes.RemoveRoot(g->m_scene, g);
        }
        for (int i = 0; i < g->componentCount(); ++i) {
            Component* c = g->GetComponentAt(i);
            if (c->isBehaviour()) RemoveFromLists(static_cast<Behaviour*>(c));
            c->m_life->alive = false;
        }
        g->m_life->alive = false;
    }
    for (GameObject* g : processed) {
        auto& slot = m_objects[g->m_registryIndex];
        m_graveyard.push_back(std::move(slot));
        m_freeList.push_back(g->m_registryIndex);
        ++m_freeSlots;
    }
}

void ObjectRegistry::Reclaim() {
    // Destructors may destroy more; free until nothing is left.
    for (int round = 0; round < kMaxRounds && !m_graveyard.empty(); ++round) {
        auto dead = std::move(m_graveyard);
        m_graveyard.clear();
        dead.clear();
    }
}

void ObjectRegistry::DestroyAll() {
    SceneRegistry& scenes = m_runtime.Service<SceneRegistry>();
    for (int round = 0; round < kMaxRounds && liveObjectCount() > 0; ++round) {
        bool any = false;
        for (int handle : scenes.AllScenes()) {
            const auto* roots = scenes.Roots(handle);
            if (!roots) continue;
            const std::vector<GameObject*> snapshot = *roots;
            for (GameObject* root : snapshot) {
                DestroyNow(root);
                any = true;
            }
        }
        if (!any) break;
    }
    m_pendingDestroys.clear();
    m_startQueue.clear();
    m_batch.clear();
    m_batchDepth = 0;
    Reclaim();
}

// --- Application broadcasts ---

namespace {
template <class F>
void Broadcast(Runtime& rt, F&& fn) {
    SceneRegistry& scenes = rt.Service<SceneRegistry>();
    std::vector<Behaviour*> targets;
    for (int handle : scenes.SearchOrder()) {
        const auto* roots = scenes.Roots(handle);
        if (!roots) continue;
        for (GameObject* root : *roots)
            for (GameObject* go : root->Subtree(false))
                for (Behaviour* b : BehavioursOf(go)) targets.push_back(b);
    }
    for (Behaviour* b : targets) {
        if (b->IsDestroyed() || !b->gameObject()->activeInHierarchy()) continue;
        Call([&] { fn(b); });
    }
}
}  // namespace

void ObjectRegistry::BroadcastApplicationPause(bool paused) {
    Broadcast(m_runtime, [paused](Behaviour* b) {
        if (b->m_awoken && !b->m_destroying) b->OnApplicationPause(paused);
    });
}

void ObjectRegistry::BroadcastApplicationFocus(bool focused) {
    Broadcast(m_runtime, [focused](Behaviour* b) {
        if (b->m_awoken && !b->m_destroying) b->OnApplicationFocus(focused);
    });
}

void ObjectRegistry::BroadcastApplicationQuit() {
    Broadcast(m_runtime, [](Behaviour* b) {
        if (b->m_awoken && !b->m_destroying) b->OnApplicationQuit();
    });
}

}  // namespace Engine
