/*
 * Keeps the enabled event systems and raycasters of one runtime, and lets the first system in the
 * list drive input each frame. Its Update gathers the modules on its object, lets them refresh,
 * picks one, switches to it and runs it; modules can cast through RaycastAll and change the
 * selection. The lists hold references that can become empty, so empty entries are dropped before
 * the lists are read.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/PointerEventData.h"

ZORVIK_REGISTER_COMPONENT(Engine::EventSystem, "Engine.EventSystem",
                          Engine::Field("m_FirstSelected", &Engine::EventSystem::m_FirstSelected),
                          Engine::Field("m_sendNavigationEvents", &Engine::EventSystem::m_sendNavigationEvents),
                          Engine::Field("m_DragThreshold", &Engine::EventSystem::m_DragThreshold));

namespace Engine {

namespace {

// One runtime's event systems and raycasters.
struct EventSystemState {
    std::vector<Ref<EventSystem>> systems;
    std::vector<Ref<BaseRaycaster>> raycasters;
};

// For callers that require a runtime; current and raycasters test Runtime::Current instead and
// return nothing without one.
EventSystemState& State() { return Runtime::Get().Service<EventSystemState>(); }

template <class T>
void Prune(std::vector<Ref<T>>& list) {
    // Keeps the order of the remaining entries, which matters: the front system is the current
    // one, and raycasters are asked in list order.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

// Negative: a sorts before b.
int Compare(const RaycastResult& a, const RaycastResult& b) {
    // Calls below that pass b first sort descending: for depths a = 5 and b = 2, cmp(2, 5) is -1,
    // so a comes first.
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    BaseRaycaster* ma = a.module.get();
    BaseRaycaster* mb = b.module.get();
    if (ma != mb && ma && mb) {
        Camera* ca = ma->eventCamera();
        Camera* cb = mb->eventCamera();
        // Camera depth decides only when both sides have a camera; otherwise the priorities are
        // compared next.
        if (ca && cb && ca->depth != cb->depth) return cmp(cb->depth, ca->depth);
        if (ma->sortOrderPriority() != mb->sortOrderPriority())
            return cmp(mb->sortOrderPriority(), ma->sortOrderPriority());
        if (ma->renderOrderPriority() != mb->renderOrderPriority())
            return cmp(mb->renderOrderPriority(), ma->renderOrderPriority());
    }
    if (a.sortingLayer != b.sortingLayer) return cmp(b.sortingLayer, a.sortingLayer);
    if (a.sortingOrder != b.sortingOrder) return cmp(b.sortingOrder, a.sortingOrder);
    if (a.depth != b.depth && ma && mb && ma->rootRaycaster() == mb->rootRaycaster()) return cmp(b.depth, a.depth);
    // From here on the smaller value wins: the nearer hit, then the lower index.
    if (a.distance != b.distance) return cmp(a.distance, b.distance);
    return cmp(a.index, b.index);
}

}  // namespace

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    auto& s = rt->Service<EventSystemState>();
    Prune(s.systems);
    return s.systems.empty() ? nullptr : s.systems.front().get();
}

void EventSystem::SetCurrent(EventSystem* eventSystem) {
    auto& s = State();
    Prune(s.systems);
    auto it = std::find_if(s.systems.begin(), s.systems.end(),
                           [eventSystem](const Ref<EventSystem>& r) { return r.get() == eventSystem; });
    // A null argument is never found after the pruning, so it changes nothing and logs nothing.
    if (it == s.systems.end()) {
        if (eventSystem) Debug::LogWarning("Engine.EventSystem: only an enabled event system can be current");
        return;
    }
    // Moves just this system to the front and keeps the others in order: choosing C in A, B, C
    // gives C, A, B.
    std::rotate(s.systems.begin(), it, it + 1);
}

void EventSystem::OnEnable() {
    auto& s = State();
    Prune(s.systems);
    // Joins at the back, so enabling a second system does not displace the current one.
    s.systems.emplace_back(this);
}

void EventSystem::OnDisable() {
    // Must come before the reset, because the module is reached through that reference.
    if (BaseInputModule* m = currentInputModule()) m->DeactivateModule();
    m_CurrentInputModule.reset();
    auto& s = State();
    s.systems.erase(std::remove_if(s.systems.begin(), s.systems.end(),
                                   [this](const Ref<EventSystem>& r) { return !r || r.get() == this; }),
                    s.systems.end());
}

void EventSystem::Start() {
    if (GameObject* first = m_FirstSelected.get()) SetSelectedGameObject(first);
}

BaseInputModule* EventSystem::currentInputModule() const {
    // The reference holds a Component, which BaseInputModule is not; the cast crosses over to the
    // module side and gives null for an empty reference.
    return dynamic_cast<BaseInputModule*>(m_CurrentInputModule.get());
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    if (!m_DummyData) m_DummyData = std::make_unique<BaseEventData>(this);
    // One record serves all selections made without event data, hence the reset before each use.
    m_DummyData->Reset();
    SetSelectedGameObject(selected, m_DummyData.get());
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer) {
    // Tested first, so a handler that selects during a change gets the error even when it names
    // the object already selected.
    if (m_SelectionGuard) {
        Debug::LogError("Attempting to select " + (selected ? selected->name() : std::string("null")) +
                        " while already selecting an object.");
        return;
    }
    if (selected == m_CurrentSelected.get()) return;
    // The one-argument overload calls back with its own record, so this branch is taken at most
    // once.
    if (!pointer) {
        SetSelectedGameObject(selected);
        return;
    }
    m_SelectionGuard = true;
    // The guard is lowered whatever the handlers do.
    struct Lower {
        bool& guard;
        ~Lower() { guard = false; }
    } lower{m_SelectionGuard};
    GameObject* old = m_CurrentSelected.get();
    if (old) ExecuteEvents::Execute(old, *pointer, ExecuteEvents::deselectHandler);
    // Stored between the two events: during deselect the old object is still the selected one,
    // during select the new one is.
    m_CurrentSelected = Ref<GameObject>(selected);
    if (selected) ExecuteEvents::Execute(selected, *pointer, ExecuteEvents::selectHandler);
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) {
    raycastResults.clear();
    // The loop runs over a copy, so a cast that enables or disables a raycaster does not upset the
    // iteration.
    for (BaseRaycaster* r : raycasters()) {
        if (r->isActiveAndEnabled()) r->Raycast(eventData, raycastResults);
    }
    SortRaycastResults(raycastResults);
}

void EventSystem::SortRaycastResults(std::vector<RaycastResult>& raycastResults) {
    // Stable, so hits that compare equal stay in the order they were appended.
    std::stable_sort(raycastResults.begin(), raycastResults.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return Compare(a, b) < 0; });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = currentInputModule();
    return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::UpdateModules() {
    // Rebuilt on every update of the current system, so modules added to or removed from the
    // object are noticed without registering.
    m_SystemInputModules.clear();
    if (!gameObject()) return;
    for (BaseInputModule* m : gameObject()->GetComponents<BaseInputModule>()) {
        if (auto* c = dynamic_cast<Component*>(m)) m_SystemInputModules.emplace_back(c);
    }
}

void EventSystem::TickModules() {
    for (const Ref<Component>& ref : m_SystemInputModules) {
        auto* m = dynamic_cast<BaseInputModule*>(ref.get());
        if (!m) continue;
        // Caught per module, so one that throws a standard exception does not keep the others from
        // updating.
        try {
            m->UpdateModule();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

void EventSystem::ChangeEventModule(BaseInputModule* module) {
    BaseInputModule* old = currentInputModule();
    if (old == module) return;
    if (old) old->DeactivateModule();
    if (module) module->ActivateModule();
    // Set last, so currentInputModule still returns the old module during both calls above.
    m_CurrentInputModule = Ref<Component>(dynamic_cast<Component*>(module));
}

void EventSystem::Update() {
    // Other enabled systems stay idle until they reach the front of the list.
    if (current() != this) return;
    UpdateModules();
    TickModules();
    BaseInputModule* chosen = nullptr;
    for (const Ref<Component>& ref : m_SystemInputModules) {
        auto* m = dynamic_cast<BaseInputModule*>(ref.get());
        Behaviour* b = m ? m->behaviour() : nullptr;
        if (!m || (b && !b->isActiveAndEnabled()) || !m->IsModuleSupported()) continue;
        // Order on the object is priority. With modules A and B and B running, A takes over as
        // soon as it asks to; with A running, B is not even asked.
        if (m == currentInputModule() || m->ShouldActivateModule()) {
            chosen = m;
            break;
        }
    }
    // No module is running or wants to: the first usable one is taken without asking. If there is
    // none, chosen stays null and the old module is deactivated.
    if (!chosen) {
        for (const Ref<Component>& ref : m_SystemInputModules) {
            auto* m = dynamic_cast<BaseInputModule*>(ref.get());
            Behaviour* b = m ? m->behaviour() : nullptr;
            if (m && (!b || b->isActiveAndEnabled()) && m->IsModuleSupported()) {
                chosen = m;
                break;
            }
        }
    }
    ChangeEventModule(chosen);
    if (BaseInputModule* m = currentInputModule()) m->Process();
}

void EventSystem::AddRaycaster(BaseRaycaster* raycaster) {
    auto& s = State();
    Prune(s.raycasters);
    // A second entry would have the raycaster asked twice and its hits listed twice.
    for (const Ref<BaseRaycaster>& r : s.raycasters)
        if (r.get() == raycaster) return;
    s.raycasters.emplace_back(raycaster);
}

void EventSystem::RemoveRaycaster(BaseRaycaster* raycaster) {
    auto& s = State();
    s.raycasters.erase(std::remove_if(s.raycasters.begin(), s.raycasters.end(),
                                      [raycaster](const Ref<BaseRaycaster>& r) { return !r || r.get() == raycaster; }),
                       s.raycasters.end());
}

// Returns a snapshot of raw pointers in list order, meant for use at once; ask again rather than
// keep it across frames.
std::vector<BaseRaycaster*> EventSystem::raycasters() {
    Runtime* rt = Runtime::Current();
    std::vector<BaseRaycaster*> out;
    if (!rt) return out;
    auto& s = rt->Service<EventSystemState>();
    Prune(s.raycasters);
    out.reserve(s.raycasters.size());
    for (const Ref<BaseRaycaster>& r : s.raycasters) out.push_back(r.get());
    return out;
}

}  // namespace Engine
