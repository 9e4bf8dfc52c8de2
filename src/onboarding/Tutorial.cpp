/*
 * Keeps track of a hidden menu ball in needToUnhideMenuBall; Cleanup clears it, so being disabled
 * and then destroyed asks for the ball back only once.
 */
#include "onboarding/Tutorial.h"

#include "menus/SystemMenu.h"
#include "platform/engine/Object.h"

namespace Zorvik {

Engine::Coroutine Tutorial::Begin() { co_return; }

void Tutorial::SetMenuBallHidden(bool hide) {
    needToUnhideMenuBall = hide;
    SystemMenu::SetMenuBallHidden(hide);
}

void Tutorial::Cleanup() {
    if (needToUnhideMenuBall && SystemMenu::exists()) SystemMenu::SetMenuBallHidden(false);
    needToUnhideMenuBall = false;
}

void Tutorial::OnDestroy() {
    Cleanup();
    if (Engine::GameObject* go = gameObject()) Engine::Object::Destroy(go, kObjectLinger_s);
}

}  // namespace Zorvik
