#pragma once
// The theatre's holding pattern: murmur left and right and music loop while
// the show's audio timeline is idle; FinishHoldingPattern ends them (with
// applause when asked). The four clips keep their level when the effects
// volume changes (the mixer's ignore list).

#include "foundation/BaseComponent.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class ZorvikAudioClip;

class CESHoldingPatternAudio : public BaseComponent {
public:
    Engine::Ref<ZorvikAudioClip> m_theatreWallaLeft, m_theatreWallaRight, m_AudienceApplause, m_holdingPatternMusic;
    float wallaFadeTime = -1;
    float musicFadeTime = -1;
    Engine::Ref<Engine::PlayableDirector> m_audioTimelineDirector;

    void FinishHoldingPattern(bool withClaps);
    void RestartHoldingPattern();
    bool HasAudioTimeline() const { return static_cast<bool>(m_audioTimelineDirector); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Coroutine FindAudioTimeline();
    void CheckForRestart();
};

}  // namespace Zorvik
