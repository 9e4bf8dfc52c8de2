/*
 * Finds the sound component on an object named by a timed entry and forwards play and seek calls
 * to it. The lookup fills three references so that at most one ends up set, and every later call
 * tests them in that same order. With none set, playing and seeking do nothing, so callers can
 * call them for a silent entry.
 */
#include "experiences/SynchronizableAnimation.h"

#include "audio/AbstractSeekableSequence.h"
#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

bool SyncSoundRefs::HasSound() const { return AbsSeekSequence || ZorvikSequenceContainer || ZorvikAudioClip; }

void SyncSoundRefs::TakeFrom(Engine::GameObject* object) {
    AbsSeekSequence = Engine::Ref<ZorvikAudioTools::AbstractSeekableSequence>(
        object ? object->GetComponent<ZorvikAudioTools::AbstractSeekableSequence>() : nullptr);
    // The search goes on only while nothing earlier in the order was found, so an object with both
    // a sequence and a container yields the sequence alone.
    ZorvikSequenceContainer = Engine::Ref<::Zorvik::ZorvikAudioSequenceContainer>(
        object && !AbsSeekSequence ? object->GetComponent<::Zorvik::ZorvikAudioSequenceContainer>() : nullptr);
    ZorvikAudioClip = Engine::Ref<::Zorvik::ZorvikAudioClip>(
        object && !AbsSeekSequence && !ZorvikSequenceContainer ? object->GetComponent<::Zorvik::ZorvikAudioClip>()
                                                               : nullptr);
}

void SyncSoundRefs::Resolve(const std::string& objectName) {
    // Both early returns leave the references as they were: only a found object replaces them.
    if (objectName.empty()) return;
    Engine::GameObject* object = Engine::GameObject::Find(objectName);
    if (!object) {
        Engine::Debug::LogError("can not find audio object by the entered name - Animsync");
        return;
    }
    TakeFrom(object);
    if (!HasSound())
        Engine::Debug::LogError(
            "found the audio object but neither the sequence container component or zorvikaudioclip component can be "
            "found");
}

void SyncSoundRefs::Play() {
    if (AbsSeekSequence)
        AbsSeekSequence->TriggerSequence(true);
    else if (ZorvikSequenceContainer)
        ZorvikSequenceContainer->TriggerSequence();
    else if (ZorvikAudioClip)
        ZorvikAudioClip->PlaySingleShotAudio();
}

void SyncSoundRefs::Seek(float seconds) {
    if (AbsSeekSequence)
        AbsSeekSequence->SeekToPlayPoint(seconds);
    else if (ZorvikSequenceContainer)
        ZorvikSequenceContainer->SeekToPlayPoint(seconds);
    else if (ZorvikAudioClip)
        ZorvikAudioClip->SeekToPlayPoint(seconds);
}

}  // namespace Zorvik
