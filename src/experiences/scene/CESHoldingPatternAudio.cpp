/*
 * Keeps background sounds going until a show's audio timeline plays. Start hands the clips to the
 * mixer's ignore list and launches a search for the timeline's director; Update then restarts the
 * clips whenever that director is idle and they have all gone silent. FinishHoldingPattern fades
 * them out. Until the search succeeds, m_audioTimelineDirector is unset and no restart happens.
 */
#include "experiences/scene/CESHoldingPatternAudio.h"

#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikMixer.h"
#include "experiences/timeline/TimelineSync.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/Object.h"
#include "platform/engine/ComponentRegistry.h"

using Zorvik::CESHoldingPatternAudio;
ZORVIK_REGISTER_COMPONENT(CESHoldingPatternAudio, "Zorvik.CESHoldingPatternAudio",
                          Engine::Field("m_theatreWallaLeft", &CESHoldingPatternAudio::m_theatreWallaLeft),
                          Engine::Field("m_theatreWallaRight", &CESHoldingPatternAudio::m_theatreWallaRight),
                          Engine::Field("m_AudienceApplause", &CESHoldingPatternAudio::m_AudienceApplause),
                          Engine::Field("m_holdingPatternMusic", &CESHoldingPatternAudio::m_holdingPatternMusic),
                          Engine::Field("wallaFadeTime", &CESHoldingPatternAudio::wallaFadeTime),
                          Engine::Field("musicFadeTime", &CESHoldingPatternAudio::musicFadeTime));

namespace Zorvik {

void CESHoldingPatternAudio::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void CESHoldingPatternAudio::Start() {
    if (ZorvikMixer::exists()) {
        // The list is a reference into the mixer, so clearing it drops whatever entries were there
        // before and leaves just these four.
        auto& ignore = ZorvikMixer::instance()->m_clipsToIgnoreList;
        ignore.clear();
        for (const auto& clip : {m_theatreWallaLeft, m_theatreWallaRight, m_AudienceApplause, m_holdingPatternMusic})
            ignore.push_back(clip);
    }
    StartCoroutine(FindAudioTimeline());
    CheckForRestart();
}

void CESHoldingPatternAudio::Update() { CheckForRestart(); }

void CESHoldingPatternAudio::CheckForRestart() {
    // Any state other than Playing counts as idle, a paused timeline included.
    if (!m_audioTimelineDirector || m_audioTimelineDirector->state() == Engine::PlayState::Playing) return;
    auto playing = [](const Engine::Ref<ZorvikAudioClip>& c) { return c && c->IsPlaying(); };
    // One clip still sounding holds back the restart, so the three begin again together once the
    // longest has ended. Applause is left out because it is not part of the loop.
    if (playing(m_theatreWallaLeft) || playing(m_theatreWallaRight) || playing(m_holdingPatternMusic)) return;
    RestartHoldingPattern();
}

void CESHoldingPatternAudio::RestartHoldingPattern() {
    for (const auto& clip : {m_theatreWallaLeft, m_theatreWallaRight, m_holdingPatternMusic})
        if (clip) clip->PlaySingleShotAudio();
}

// No flag records that the pattern has finished. The timeline has to be playing by the time the
// clips report silence, or the next Update starts them again.
void CESHoldingPatternAudio::FinishHoldingPattern(bool withClaps) {
    if (m_theatreWallaLeft) m_theatreWallaLeft->StopSingleShotAudio(wallaFadeTime, true);
    if (m_theatreWallaRight) m_theatreWallaRight->StopSingleShotAudio(wallaFadeTime, true);
    if (m_holdingPatternMusic) m_holdingPatternMusic->StopSingleShotAudio(musicFadeTime, true);
    if (withClaps && m_AudienceApplause) m_AudienceApplause->PlaySingleShotAudio();
}

// Waits in two stages, first for a TimelineSync to exist and then for it to be filled, because its
// names and directors may arrive later than the object itself.
Engine::Coroutine CESHoldingPatternAudio::FindAudioTimeline() {
    Engine::Ref<TimelineSync> sync;
    while (!(sync = Engine::Ref<TimelineSync>(Engine::Object::FindObjectOfType<TimelineSync>()))) co_await Engine::NextFrame();
    auto ready = Engine::WaitUntil([sync] {
        // A sync that has gone away also ends the wait; otherwise the coroutine would wait on it
        // forever.
        return !sync || (sync->enabled() && !sync->timelineNames.empty() && !sync->GetTimelineDirectors().empty());
    });
    co_await ready;
    // Leaves the director unset, so CheckForRestart keeps returning early.
    if (!sync) co_return;
    // the directors follow the order of the timeline names
    for (const auto& director : sync->GetTimelineDirectors())
        if (director && director->gameObject()->name().rfind("Audio", 0) == 0) {
            // The test matches only at the start of the name: "AudioMain" qualifies, "MainAudio"
            // does not. The first match wins.
            m_audioTimelineDirector = director;
            break;
        }
}

}  // namespace Zorvik
