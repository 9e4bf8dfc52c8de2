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

ObjectRegistry::ObjectRegistry(Runtime& runtime)
    : m_runtime(runtime),
      m_update(&Behaviour::m_updateSlot),
      m_lateUpdate(&Behaviour::m_lateUpdateSlot),
      m_fixedUpdate(&Behaviour::m_fixedUpdateSlot) {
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
        m_componentSetVersions.push_back(0);
    }
    ComponentSetChanged(raw);  // its Transform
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

std::uint64_t ObjectRegistry::componentSetVersion(const GameObject* go) const noexcept {
    return m_componentSetVersions[go->m_registryIndex];
}

void ObjectRegistry::ComponentSetChanged(const GameObject* go) noexcept {
    m_componentSetVersions[go->m_registryIndex] = m_nextComponentSetVersion++;
}

void ObjectRegistry::OnComponentAdded(GameObject* go, Component* c, bool hasUpdate, bool hasLateUpdate,
                                      bool hasFixedUpdate) {
    ComponentSetChanged(go);
    if (!c->isBehaviour()) return;
    auto* b = static_cast<Behaviour*>(c);
    if (hasUpdate) {
        b->m_hasUpdate = true;
        m_update.Add(b);
    }
    if (hasLateUpdate) {
        b->m_hasLateUpdate = true;
        m_lateUpdate.Add(b);
    }
    if (hasFixedUpdate) {
        b->m_hasFixedUpdate = true;
        m_fixedUpdate.Add(b);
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
    if (b->m_started) Join(b);
    QueueStart(b);
    Call([b] { b->OnEnable(); });
}

void ObjectRegistry::DisableBehaviour(Behaviour* b) {
    if (!b->m_enableCalled) return;
    b->m_enableCalled = false;
    Leave(b);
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
            Join(b);
            Call([behaviour = b] { behaviour->Start(); });
        }
    }
}

// --- Phase lists ---

void ObjectRegistry::PhaseList::Add(Behaviour* b) {
    b->*m_slot = m_all.size();
    m_all.push_back(b);
}

void ObjectRegistry::PhaseList::Drop(Behaviour* b) {
    Leave(b);
    m_all[b->*m_slot] = nullptr;
    ++m_allHoles;
    if (!m_walking) Compact();
}

// The index of the first running place whose slot is not below `slot`.
std::size_t ObjectRegistry::PhaseList::Find(std::size_t slot) const {
    return static_cast<std::size_t>(std::lower_bound(m_runningSlots.begin(), m_runningSlots.end(), slot) -
                                    m_runningSlots.begin());
}

void ObjectRegistry::PhaseList::Join(Behaviour* b) {
    const std::size_t slot = b->*m_slot;
    // Behaviours mostly start in the order they were added: at the end.
    if (m_runningSlots.empty() || m_runningSlots.back() < slot) {
        m_running.push_back(b);
        m_runningSlots.push_back(slot);
        m_moved = m_walking;
        return;
    }
    const std::size_t at = Find(slot);
    if (at < m_runningSlots.size() && m_runningSlots[at] == slot) {
        // Back into the hole it left.
        if (!m_running[at]) {
            m_running[at] = b;
            --m_runningHoles;
        }
        return;
    }
    m_running.insert(m_running.begin() + std::ptrdiff_t(at), b);
    m_runningSlots.insert(m_runningSlots.begin() + std::ptrdiff_t(at), slot);
    if (m_walking) {
        m_moved = true;
        if (at <= m_cursor) ++m_cursor;
    }
}

void ObjectRegistry::PhaseList::Leave(Behaviour* b) {
    const std::size_t at = Find(b->*m_slot);
    if (at == m_running.size() || m_running[at] != b) return;
    m_running[at] = nullptr;
    ++m_runningHoles;
    if (!m_walking) Compact();
}

template <class F>
void ObjectRegistry::PhaseList::Walk(F&& call) {
    m_walking = true;
    m_moved = false;
    // The list is read through locals, and the cursor only written for a
    // call: a behaviour that joins during a call is the one thing that moves
    // the list (a new place, perhaps a new buffer) and the cursor. One that
    // leaves only empties its place, which the walk then passes. Per place
    // that is a load of the pointer, the call, and a test of m_moved; both
    // rare cases are kept off the straight path, so that a place costs no
    // taken branch besides the call, its return and the loop's own.
    Behaviour* const* items = m_running.data();
    std::size_t count = m_running.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = items[i];
        if (!b) [[unlikely]]
            continue;
        m_cursor = i;
        call(b);
        if (m_moved) [[unlikely]] {
            m_moved = false;
            items = m_running.data();
            count = m_running.size();
            i = m_cursor;
        }
    }
    m_walking = false;
    Compact();
}

void ObjectRegistry::PhaseList::EraseRunningHoles() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_running.size(); ++i) {
        if (!m_running[i]) continue;
        m_running[out] = m_running[i];
        m_runningSlots[out] = m_runningSlots[i];
        ++out;
    }
    m_running.resize(out);
    m_runningSlots.resize(out);
    m_runningHoles = 0;
}

void ObjectRegistry::PhaseList::Compact() {
    // Once holes are a quarter of a list: amortised O(1) per removal. Places
    // close up in order, so the running list stays in order.
    if (m_allHoles > 0 && m_allHoles * 4 >= m_all.size()) {
        std::size_t out = 0;
        for (Behaviour* b : m_all) {
            if (!b) continue;
            b->*m_slot = out;
            m_all[out++] = b;
        }
        m_all.resize(out);
        m_allHoles = 0;
        EraseRunningHoles();
        for (std::size_t i = 0; i < m_running.size(); ++i) m_runningSlots[i] = m_running[i]->*m_slot;
    } else if (m_runningHoles > 0 && m_runningHoles * 4 >= m_running.size()) {
        EraseRunningHoles();
    }
}

void ObjectRegistry::RunFixedUpdate() {
    m_fixedUpdate.Walk([](Behaviour* b) { Call([b] { b->FixedUpdate(); }); });
}

void ObjectRegistry::RunUpdate() {
    m_update.Walk([](Behaviour* b) { Call([b] { b->Update(); }); });
}

void ObjectRegistry::RunLateUpdate() {
    m_lateUpdate.Walk([](Behaviour* b) { Call([b] { b->LateUpdate(); }); });
}

void ObjectRegistry::Join(Behaviour* b) {
    if (b->m_hasUpdate) m_update.Join(b);
    if (b->m_hasLateUpdate) m_lateUpdate.Join(b);
    if (b->m_hasFixedUpdate) m_fixedUpdate.Join(b);
}

void ObjectRegistry::Leave(Behaviour* b) {
    if (b->m_hasUpdate) m_update.Leave(b);
    if (b->m_hasLateUpdate) m_lateUpdate.Leave(b);
    if (b->m_hasFixedUpdate) m_fixedUpdate.Leave(b);
}

void ObjectRegistry::RemoveFromLists(Behaviour* b) {
    if (b->m_hasUpdate) {
        m_update.Drop(b);
        b->m_hasUpdate = false;
    }
    if (b->m_hasLateUpdate) {
        m_lateUpdate.Drop(b);
        b->m_hasLateUpdate = false;
    }
    if (b->m_hasFixedUpdate) {
        m_fixedUpdate.Drop(b);
        b->m_hasFixedUpdate = false;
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
        ComponentSetChanged(go);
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
        ComponentSetChanged(g);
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
