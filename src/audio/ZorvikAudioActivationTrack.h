#pragma once
// Starts, seeks and stops a sound when a timeline's activation track
// switches this object on and off: the container or clip component on this
// object or its nearest ancestor (or, with bypassAudioSystem, the engine
// source there). On each enable the sound is moved to where the timeline
// stands within the timeline clip named in this object's name.

#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/animation/TimelineAsset.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Zorvik {

class ZorvikAudioClip;
class ZorvikAudioSequenceContainer;

class ZorvikAudioActivationTrack : public BaseComponent {
public:
    Engine::Ref<ZorvikAudioClip> m_audioClip;
    Engine::Ref<ZorvikAudioSequenceContainer> zkSequence;
    std::vector<std::shared_ptr<Engine::TrackAsset>> m_listOfActivationTracks;
    Engine::Ref<Engine::AudioSource> src;
    std::shared_ptr<Engine::TimelineAsset> m_timelineAsset;
    Engine::Ref<Engine::PlayableDirector> m_audioTimelineRef;
    bool m_stopOnDisable = false;
    bool bypassAudioSystem = false;

    void SeekIfNeeded(ZorvikAudioClip* audioClip);
    Engine::Coroutine WaitTheSeek_Co();

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;
};

}  // namespace Zorvik
