/*
 * Answers questions about the input module and the selection by asking the event system anew at
 * each call, so the answers follow its current state; with no event system they are null and
 * selecting does nothing.
 */
#include "platform/ui/BaseEventData.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace Engine {

BaseEventData::BaseEventData(EventSystem* eventSystem) : m_eventSystem(eventSystem) {}

BaseEventData::~BaseEventData() = default;

BaseInputModule* BaseEventData::currentInputModule() const {
    EventSystem* es = m_eventSystem.get();
    return es ? es->currentInputModule() : nullptr;
}

GameObject* BaseEventData::selectedObject() const {
    EventSystem* es = m_eventSystem.get();
    return es ? es->currentSelectedGameObject() : nullptr;
}

void BaseEventData::SetSelectedObject(GameObject* go) {
    if (EventSystem* es = m_eventSystem.get()) es->SetSelectedGameObject(go, this);
}

}  // namespace Engine
