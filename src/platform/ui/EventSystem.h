#pragma once
// Routes pointer and selection events. Scene data names it
// "Engine.EventSystem"; its input modules are components on the same object.
//
// Each runtime keeps its own list of enabled event systems; `current()` is
// the first of them (the one enabled first, unless SetCurrent moved another
// to the front), and only the current one runs a module each frame (Update):
// every module's UpdateModule, then the first module that is active, enabled
// and supported becomes the current module (DeactivateModule on the old one,
// ActivateModule on the new one) and its Process runs.
//
// Selection: SetSelectedGameObject sends deselect to the old object and
// select to the new one; selecting while a selection is being made logs an
// error and does nothing, so a select handler cannot recurse.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RaycastResult.h"

namespace Engine {

class BaseEventData;
class BaseInputModule;
class BaseRaycaster;
class PointerEventData;

class EventSystem : public Behaviour {
public:
    EventSystem() = default;
    ~EventSystem() override;

    // Selected when the event system starts.
    Ref<GameObject> m_FirstSelected;
    bool m_sendNavigationEvents = true;
    // Pixels a press must move before it becomes a drag.
    int m_DragThreshold = 10;

    // The running runtime's current event system, or null.
    static EventSystem* current();
    static void SetCurrent(EventSystem* eventSystem);

    GameObject* currentSelectedGameObject() const { return m_CurrentSelected.get(); }
    GameObject* firstSelectedGameObject() const { return m_FirstSelected.get(); }
    bool sendNavigationEvents() const { return m_sendNavigationEvents; }
    int pixelDragThreshold() const { return m_DragThreshold; }
    BaseInputModule* currentInputModule() const;
    bool alreadySelecting() const { return m_SelectionGuard; }

    void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer);
    void SetSelectedGameObject(GameObject* selected);

    // Every enabled raycaster's hits for the pointer, sorted: higher camera
    // depth first, then higher sort and render priority (screen overlays by
    // their sorting order), sorting layer and order, then draw depth within
    // one root raycaster (on top first), then nearer, then cast order.
    void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);
    // Sorts hits in that order.
    static void SortRaycastResults(std::vector<RaycastResult>& raycastResults);
    // Whether the current module's pointer is over a hit object.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // The input modules on its object, in component order (refreshed by UpdateModules).
    void UpdateModules();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Raycasters register while enabled.
    static void AddRaycaster(BaseRaycaster* raycaster);
    static void RemoveRaycaster(BaseRaycaster* raycaster);
    static std::vector<BaseRaycaster*> raycasters();

private:
    void TickModules();
    void ChangeEventModule(BaseInputModule* module);

    Ref<GameObject> m_CurrentSelected;
    std::vector<Ref<Component>> m_SystemInputModules;
    Ref<Component> m_CurrentInputModule;
    bool m_SelectionGuard = false;
    std::unique_ptr<BaseEventData> m_DummyData;
};

}  // namespace Engine
