#include "menus/SystemMenu.h"

#include "backend/Account.h"
#include "backend/Analytics.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "storage/Database.h"
#include "xr/XRSystemControl.h"
#include "xr/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SystemMenu, "Zorvik.SystemMenu",
                          Engine::Field("m_menuBall", &Zorvik::SystemMenu::m_menuBall),
                          Engine::Field("m_menuController", &Zorvik::SystemMenu::m_menuController));

namespace Zorvik {

namespace {

// The phone's magic-window view (no stereo, or a reality other than
// virtual) shows no menu ball.
bool InMagicWindow() {
    using Reality = ZorvikDynamicReality::Reality;
    switch (ZorvikDynamicReality::CurrentReality()) {
        case Reality::Virtual:
        case Reality::MagicWindow: return !XRSystemControl::IsStereo();
        default: return true;
    }
}

// Hides or shows the ball for the layers below the menus; false without a menu.
bool MenuBallFromBelow(bool hidden) {
    if (!SystemMenu::exists()) return false;
    SystemMenu::SetMenuBallHidden(hidden);
    return true;
}

}  // namespace

SystemMenu::ClassState& SystemMenu::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

void SystemMenu::Wake() {
    Singleton<SystemMenu>::Wake();
    if (instance() != this) return;
    Analytics::SetTaskHost(this);
    Database::SetMenuBallSource(&MenuBallFromBelow);
    Account::SetMenuBallSource(&MenuBallFromBelow);
    Account::SetSwitchingUserSource([] {
        if (SystemMenu::exists()) SystemMenu::SendSwitchingUser();
    });
    ApplyBall();
}

void SystemMenu::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<SystemMenu>::Teardown();
    if (!registered) return;
    if (Analytics::TaskHost() == this) Analytics::SetTaskHost(nullptr);
    Engine::Debug::Log("SystemMenu: destroyed");
}

void SystemMenu::Play(UISFX sound) { Class().played.push_back(sound); }

void SystemMenu::PlayLoop(UISFX sound) {
    auto& state = Class();
    if (state.looping == sound) return;
    state.looping = sound;
}

void SystemMenu::StopLoop(UISFX sound) {
    auto& state = Class();
    if (state.looping == sound) state.looping.reset();
}

void SystemMenu::SetMenuBallHidden(bool hidden) {
    ClassState& c = Class();
    if (hidden) {
        if (c.ballHidden) return;
        c.ballHidden = true;
    } else {
        if (!c.ballHidden || !c.ballAllowed) return;
        c.ballHidden = false;
        // The controller is told that the menu closed.
        c.open = false;
    }
    if (exists()) instance()->ApplyBall();
}

void SystemMenu::ApplyBall() {
    const bool hidden = Class().ballHidden;
    if (m_menuController) m_menuController->SetActive(!hidden);
    if (m_menuBall) m_menuBall->SetActive(!hidden && !InMagicWindow());
}

void SystemMenu::SendSwitchingUser() {
    SwitchingUser e;
    EventHandlers::Send(exists() ? instance() : nullptr, e);
}

}  // namespace Zorvik
