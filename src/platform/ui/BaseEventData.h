#pragma once
// The record an event is sent with: which event system and input module sent
// it, and whether a handler has used it.

#include "platform/engine/Ref.h"

namespace Engine {

class BaseInputModule;
class EventSystem;
class GameObject;

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem);
    virtual ~BaseEventData();

    bool used() const noexcept { return m_used; }
    void Use() noexcept { m_used = true; }
    virtual void Reset() { m_used = false; }

    EventSystem* eventSystem() const { return m_eventSystem.get(); }
    BaseInputModule* currentInputModule() const;
    // The event system's selected object; setting it selects through the event system.
    GameObject* selectedObject() const;
    void SetSelectedObject(GameObject* go);

private:
    Ref<EventSystem> m_eventSystem;
    bool m_used = false;
};

}  // namespace Engine
