/*
 * Leads two triggers, a particle collision and a key press, to one sound hook that Start looks up
 * by object name.
 */
#include "experiences/scene/SplashStartSFXScript.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/input/Input.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SplashStartSFXScript, "Zorvik.SplashStartSFXScript");

namespace Zorvik {

void SplashStartSFXScript::Start() {
    if (Engine::GameObject* audio = Engine::GameObject::Find("Audio"))
        sfx = Engine::Ref<TriggerCaveSFX>(audio->GetComponent<TriggerCaveSFX>());
}

// The lookup is not repeated, so without the hook a collision still logs but calls nothing.
void SplashStartSFXScript::OnParticleCollision(Engine::GameObject* other) {
    (void)other;
    Engine::Debug::Log("Splash");
    if (sfx) sfx->PlaySFX(0);
}

void SplashStartSFXScript::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::S) && sfx) sfx->PlaySFX(0);
}

}  // namespace Zorvik
