/*
 * Plays a sequence container found by its object's name, and connects such references to the
 * breathing avatars. The avatar code receives two callbacks, one that finds the sound component on
 * an object and one that plays it, so it needs no knowledge of SFX_Reference.
 */
#include "audio/SFX_Reference.h"

#include "audio/ZorvikAudioSequenceContainer.h"
#include "avatar/live/BreathingAvatar.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SFX_Reference, "Zorvik.SFX_Reference",
                          Engine::Field("SFX_Ref", &Zorvik::SFX_Reference::SFX_Ref));

namespace Zorvik {

namespace {
// Installed for the runtime's life.
struct BreathingSounds {
    explicit BreathingSounds(Engine::Runtime&) {
        BreathingAvatar::SetSoundSource(
            [](Engine::GameObject& obj) -> BaseComponent* { return obj.GetComponent<SFX_Reference>(); },
            [](BaseComponent& sound) {
                // The callback gets the component back as its base type, so the cast restores it
                // and ignores other components.
                if (auto* ref = dynamic_cast<SFX_Reference*>(&sound)) ref->PlayIt();
            });
    }
};
}  // namespace

void SFX_Reference::Awake() { Engine::Runtime::Get().Service<BreathingSounds>(); }

void SFX_Reference::PlayIt() {
    // The lookup runs until a container is found, then the reference is kept for later calls.
    if (!SFX_Player && !SFX_Ref.empty())
        if (Engine::GameObject* go = Engine::GameObject::Find(SFX_Ref))
            SFX_Player = go->GetComponent<ZorvikAudioSequenceContainer>();
    if (SFX_Player && !SFX_Player->m_isPlayingSequence) SFX_Player->TriggerSequence();
}

}  // namespace Zorvik
