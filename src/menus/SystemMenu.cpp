#include "menus/SystemMenu.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SystemMenu, "Zorvik.SystemMenu");

namespace Zorvik {

SystemMenu::ClassState& SystemMenu::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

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

}  // namespace Zorvik
