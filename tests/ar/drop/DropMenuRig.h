#pragma once
// The drop-recording menu's object as a developer set-up brings it in: the
// four components on one object, woken together. Built in code with no
// avatar template or UI template unless asked, or from the shipped template.

#include "ar/drop/ARDropPreviewer.h"
#include "ar/drop/ARDropRecordUI.h"
#include "ar/drop/ARDropRecorder.h"
#include "ar/drop/ARRecordingDebugMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace DropMenuRig {

struct Menu {
    Engine::GameObject* object = nullptr;
    Zorvik::ARRecordingDebugMenu* menu = nullptr;
    Zorvik::ARDropRecorder* recorder = nullptr;
    Zorvik::ARDropPreviewer* previewer = nullptr;
    Zorvik::ARDropRecordUI* ui = nullptr;
};

inline Menu Find(Engine::GameObject* object) {
    Menu m;
    m.object = object;
    if (!object) return m;
    m.menu = object->GetComponent<Zorvik::ARRecordingDebugMenu>();
    m.recorder = object->GetComponent<Zorvik::ARDropRecorder>();
    m.previewer = object->GetComponent<Zorvik::ARDropPreviewer>();
    m.ui = object->GetComponent<Zorvik::ARDropRecordUI>();
    return m;
}

// The four components made in code, awake in the order of the shipped template.
inline Menu Build(const std::shared_ptr<Engine::Template>& uiTemplate = nullptr,
                  const std::shared_ptr<Engine::Template>& avatarTemplate = nullptr) {
    auto* object = Engine::GameObject::Create("ARDropRecordingMenu");
    object->SetActive(false);
    object->AddComponent<Zorvik::ARDropRecorder>();
    object->AddComponent<Zorvik::ARDropPreviewer>();
    object->AddComponent<Zorvik::ARDropRecordUI>()->m_newUITemplate = uiTemplate;
    object->AddComponent<Zorvik::ARRecordingDebugMenu>()->m_avatarTemplate = avatarTemplate;
    object->SetActive(true);
    return Find(object);
}

// The shipped developer set-up.
inline Menu Shipped() {
    auto t = Engine::Resources::Load<Engine::Template>("DevTools/ARDropRecordingMenu");
    return Find(t ? Engine::Instantiate(t) : nullptr);
}

}  // namespace DropMenuRig
