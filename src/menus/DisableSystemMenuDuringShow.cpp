/*
 * Switches a child object on and off as the show starts and stops. Start creates the child with a
 * DisableSystemMenu on it, and Update compares the wanted state with the child's own.
 */
#include "menus/DisableSystemMenuDuringShow.h"

#include "experiences/timeline/TimelineSync.h"
#include "menus/DisableSystemMenu.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DisableSystemMenuDuringShow, "Zorvik.DisableSystemMenuDuringShow");

namespace Zorvik {

void DisableSystemMenuDuringShow::Start() {
    timeLine = Engine::Ref<TimelineSync>(Engine::Object::FindObjectOfType<TimelineSync>());
    auto* go = Engine::GameObject::Create(std::string("Disabler"));
    go->transform()->SetParent(transform(), false);
    go->AddComponent<DisableSystemMenu>();
    disableSystemMenu = Engine::Ref<Engine::GameObject>(go);
}

void DisableSystemMenuDuringShow::Update() {
    if (!disableSystemMenu) return;
    // Without a timeline this is false, so the ball stays available.
    const bool blocked = timeLine && timeLine->AnyPlaying() && !ExperienceSession::GetIsHost();
    // Acts on a change only, so the child isn't switched again on every frame.
    if (disableSystemMenu->activeSelf() != blocked) disableSystemMenu->SetActive(blocked);
}

}  // namespace Zorvik
