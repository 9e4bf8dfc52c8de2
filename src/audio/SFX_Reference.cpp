#include "audio/SFX_Reference.h"

#include "audio/ZorvikAudioSequenceContainer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SFX_Reference, "Zorvik.SFX_Reference",
                          Engine::Field("SFX_Ref", &Zorvik::SFX_Reference::SFX_Ref));

namespace Zorvik {

void SFX_Reference::PlayIt() {
    if (!SFX_Player && !SFX_Ref.empty())
        if (Engine::GameObject* go = Engine::GameObject::Find(SFX_Ref))
            SFX_Player = go->GetComponent<ZorvikAudioSequenceContainer>();
    if (SFX_Player && !SFX_Player->m_isPlayingSequence) SFX_Player->TriggerSequence();
}

}  // namespace Zorvik
