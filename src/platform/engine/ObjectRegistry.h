#pragma once
// Owner of every game object of one runtime (a Runtime service) and keeper
// of the behaviour lifecycle: update lists, the Start queue, load batches,
// deferred destroys, memory reclaim, and the application broadcasts.
// App code reaches all of this through GameObject, Behaviour and Object.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Behaviour;
class Component;
class GameObject;
class Object;
class Runtime;
struct ObjectLife;

class ObjectRegistry {
public:
    explicit ObjectRegistry(Runtime& runtime);
    ~ObjectRegistry();
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    // --- Load batches ---
    // Objects created while a batch is open do not wake (no Awake/OnEnable)
    // until the outermost batch ends; EndBatch then wakes every object of the
    // batch that is active in the hierarchy, in creation order, each
    // behaviour Awake then OnEnable. Their Start follows in the next Start
    // phase. Instantiating a template and loading a scene each use one batch.
    void BeginBatch();
    void EndBatch();
    bool inBatch() const noexcept { return m_batchDepth > 0; }

    // --- Application broadcasts (called by Application) ---
    // Every woken, not destroyed behaviour whose object is active in the
    // hierarchy, over all scenes in search order (enabled or not).
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

    // --- Frame loop phases ---
    void RunStart();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    // Performs the deferred destroys that are due at scaled time `now`.
    void RunDueDestroys(double now);
    // Frees the memory of destroyed objects. Only call at a safe point (no
    // engine callback on the stack).
    void Reclaim();

    // --- Used by Object / GameObject / Behaviour ---
    int NextInstanceId() noexcept { return m_nextInstanceId++; }
    GameObject* Adopt(std::unique_ptr<GameObject> go);
    void ScheduleDestroy(Object* obj, double due);
    void DestroyNow(Object* obj);
    // Activation changed for go's subtree (after SetActive / SetParent).
    void OnActivated(GameObject* go);
    void OnDeactivated(const std::vector<GameObject*>& wereActive);
    // A component was attached to go.
    void OnComponentAdded(GameObject* go, Component* c, bool hasUpdate, bool hasLateUpdate,
                          bool hasFixedUpdate = false);
    void OnEnabledChanged(Behaviour* b);
    // Runs fn, logging an exception it throws.
    static void Guard(const std::function<void()>& fn);

    // The version of go's set of components: it changes whenever a component
    // is attached to go or destroyed, and at no other time (enabling,
    // disabling and activation leave it alone). A caller that keeps look-ups
    // into an object's components (the audio mixer's filters per source)
    // keeps them against it. Versions only grow, also across objects that
    // reuse a registry place, so an old version never matches a new set.
    std::uint64_t componentSetVersion(const GameObject* go) const noexcept;

    // Counts for tests and benchmarks.
    std::size_t liveObjectCount() const noexcept { return m_objects.size() - m_freeSlots; }
    std::size_t pendingReclaimCount() const noexcept { return m_graveyard.size(); }

    // Destroys every object (OnDisable/OnDestroy run) and frees them: the
    // runtime's shutdown, while all other services still exist.
    void DestroyAll();

private:
    struct PendingDestroy {
        std::shared_ptr<ObjectLife> life;
        Object* obj;
        double due;
        std::uint64_t seq;
    };

    void Wake(GameObject* go);
    void WakeBehaviour(Behaviour* b);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void DestroyGameObject(GameObject* go);
    void DestroyComponent(Component* c);
    void RemoveFromLists(Behaviour* b);
    void ComponentSetChanged(const GameObject* go) noexcept;
    void QueueStart(Behaviour* b);
    // A behaviour starts running its per-frame callbacks (started, and its
    // OnEnable ran) or stops (disabled, deactivated, destroyed).
    void Join(Behaviour* b);
    void Leave(Behaviour* b);

    // The behaviours of one per-frame callback. Every behaviour that has the
    // callback holds a place (its slot) in the order components were added;
    // the running list holds exactly those that run, by place, so a frame
    // walks them without looking at any behaviour's state. One that stops
    // leaves a hole until the lists are compacted outside a walk; one that
    // starts during a walk runs in it when its place is still ahead.
    class PhaseList {
    public:
        explicit PhaseList(std::size_t Behaviour::*slot) : m_slot(slot) {}
        void Add(Behaviour* b);
        void Drop(Behaviour* b);
        void Join(Behaviour* b);
        void Leave(Behaviour* b);
        template <class F>
        void Walk(F&& call);

    private:
        std::size_t Find(std::size_t slot) const;
        void EraseRunningHoles();
        void Compact();
        std::size_t Behaviour::*m_slot;
        std::vector<Behaviour*> m_all;  // by slot; null: destroyed
        std::size_t m_allHoles = 0;
        // The running list, in two arrays of the same length: the walk reads
        // only the behaviours (one pointer a place, null: stopped), joins and
        // leaves find a place by its slot.
        std::vector<Behaviour*> m_running;
        std::vector<std::size_t> m_runningSlots;  // ascending
        std::size_t m_runningHoles = 0;
        std::size_t m_cursor = 0;
        // A place was added to the running list during a walk's call: the
        // walk reads the list and its cursor again.
        bool m_moved = false;
        bool m_walking = false;
    };

    Runtime& m_runtime;
    int m_nextInstanceId = 1;
    std::vector<std::unique_ptr<GameObject>> m_objects;  // slots; null = free
    std::vector<std::uint64_t> m_componentSetVersions;   // by slot, as m_objects
    std::uint64_t m_nextComponentSetVersion = 1;
    std::size_t m_freeSlots = 0;
    std::vector<std::size_t> m_freeList;
    std::vector<std::unique_ptr<Object>> m_graveyard;
    PhaseList m_update;
    PhaseList m_lateUpdate;
    PhaseList m_fixedUpdate;
    std::vector<std::pair<std::shared_ptr<ObjectLife>, Behaviour*>> m_startQueue;
    std::vector<std::pair<std::shared_ptr<ObjectLife>, GameObject*>> m_batch;
    int m_batchDepth = 0;
    std::vector<PendingDestroy> m_pendingDestroys;
    std::uint64_t m_nextSeq = 0;
};

}  // namespace Engine
