#include "audio/ZorvikAudioSequenceContainer.h"

#include "audio/ZorvikAudioClip.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioSequenceContainer, "Zorvik.ZorvikAudioSequenceContainer",
                          Engine::Field("doNotPlayInAR", &Zorvik::ZorvikAudioSequenceContainer::doNotPlayInAR),
                          Engine::Field("m_playSequenceOnAwake",
                                        &Zorvik::ZorvikAudioSequenceContainer::m_playSequenceOnAwake),
                          Engine::Field("m_audioClips", &Zorvik::ZorvikAudioSequenceContainer::m_audioClips));

namespace Zorvik {

void ZorvikAudioSequenceContainer::StopSequence(float overrideFadeVal, bool) {
    for (const Engine::Ref<ZorvikAudioClip>& clip : m_audioClips)
        if (clip) clip->StopSingleShotAudio(overrideFadeVal, false);
    m_isPlayingSequence = false;
    shouldPlaySequence = false;
    Stopped = true;
}

void ZorvikAudioSequenceContainer::TriggerSequence() {
    if (doNotPlayInAR || Stopped || !shouldPlaySequence) return;
    for (const Engine::Ref<ZorvikAudioClip>& clip : m_audioClips) {
        if (!clip) continue;
        m_isPlayingSequence = true;
        clip->StartClip(false);
        return;
    }
}

}  // namespace Zorvik
