#pragma once
// A scene component that plays a sequence of clip components. Only what the
// scene mixer drives is here so far: its stop, its retrigger and the flags
// the mixer reads.

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ZorvikAudioClip;

class ZorvikAudioSequenceContainer : public BaseComponent {
public:
    bool doNotPlayInAR = false;
    // Plays once the scene's audio is ready after the component starts.
    bool m_playSequenceOnAwake = false;
    // The sequence is running.
    bool m_isPlayingSequence = false;
    // Cleared by a retrigger: the container may play again.
    bool Stopped = false;
    bool shouldPlaySequence = false;
    // The member clips, in sequence order.
    std::vector<Engine::Ref<ZorvikAudioClip>> m_audioClips;

    // Stops every member; overrideFadeVal >= 0 is the fade-out time.
    void StopSequence(float overrideFadeVal, bool checkAllClipsInSeq);
    // Starts the sequence from its first member.
    void TriggerSequence();
};

}  // namespace Zorvik
