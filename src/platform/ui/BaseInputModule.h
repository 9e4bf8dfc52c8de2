#pragma once
// An input module of the event system: once per frame the current event
// system runs the first of the modules on its object that is active,
// enabled and supported (Process). A module is a behaviour that also derives
// from this class (class GazeInputModule : public <its behaviour base>,
// public Engine::BaseInputModule), so app modules keep their own bases.
//
// The helpers here are the event system's standard handling that every
// module shares: casting a pointer, pointer enter and exit, press, release,
// click and drag, selection and the axis record.

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Vector2.h"
#include "platform/ui/AxisEventData.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"

namespace Engine {

class Behaviour;
class EventSystem;

class BaseInputModule {
public:
    virtual ~BaseInputModule();

    // The frame's work while it is the current module.
    virtual void Process() = 0;
    // Every frame for every module of the current event system, before one
    // of them is chosen.
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() const { return true; }
    virtual bool ShouldActivateModule() const;
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    // Whether the pointer (-1: any of this module's pointers) is over an
    // object that a raycaster hit.
    virtual bool IsPointerOverGameObject(int pointerId = -1) const;

    // The next key typed since the last frame, for the selected text field;
    // false when none is left.
    virtual bool PopKeyEvent(KeyEvent& keyEvent) {
        (void)keyEvent;
        return false;
    }

    // The behaviour this module is (null when it is not one).
    Behaviour* behaviour() const;
    // The event system on the module's object.
    EventSystem* eventSystem() const;

    // The first hit that has an object.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
    // The nearest object that is `a` or above it and also `b` or above it.
    static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

protected:
    BaseInputModule() = default;

    // Casts the pointer (its position, or its world ray) through every
    // raycaster and makes the first hit its current raycast; the hit object
    // or null. `m_RaycastResultCache` is cleared after.
    GameObject* CastPointer(PointerEventData& pointer);
    // Pointer exit and enter for a change of the hovered object: exit from
    // the objects no longer hovered (up to the common root), enter into the
    // new ones; nothing for an unchanged object.
    void HandlePointerExitAndEnter(PointerEventData& currentPointerData, GameObject* newEnterTarget);
    // Press and release of the pointer's button at its current hit: down,
    // click (when released over the pressed object), drags, drop.
    void ProcessPress(PointerEventData& pointer);
    void ProcessRelease(PointerEventData& pointer);
    // While pressed and moving (delta not zero): begin drag past the event
    // system's threshold, drag.
    void ProcessDrag(PointerEventData& pointer);
    // Sends update-selected to the selected object; whether it used the event.
    bool SendUpdateEventToSelectedObject();
    // Move and submit to the selected object (the engine's navigation events).
    bool SendMoveEventToSelectedObject(const Vector2& move);
    bool SendSubmitEventToSelectedObject();
    // Deselects when the pressed object is not the selected one's handler.
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointerEvent);

    AxisEventData& GetAxisEventData(float x, float y, float moveDeadZone);
    BaseEventData& GetBaseEventData();

    std::vector<RaycastResult> m_RaycastResultCache;

private:
    std::unique_ptr<AxisEventData> m_AxisEventData;
    std::unique_ptr<BaseEventData> m_BaseEventData;
};

}  // namespace Engine
