/*
 * Starts a jingle sequence once at scene start and again at each full hour of the local clock.
 * Start and Update share playedJingle through PlayJingle, and Update also refreshes the shared
 * hour on each frame, which has an effect once WaitForSession has taken a session.
 */
#include "experiences/sync/RadioShowHourlyJingle.h"

#include "audio/ZorvikAudioSequenceContainer.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RadioShowHourlyJingle, "Zorvik.RadioShowHourlyJingle",
                          Engine::Field("jingles", &Zorvik::RadioShowHourlyJingle::jingles));

namespace Zorvik {

void RadioShowHourlyJingle::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void RadioShowHourlyJingle::Start() {
    StartCoroutine(WaitForSession());
    StartCoroutine(PlayJingle());
    SetSharedTime();
}

void RadioShowHourlyJingle::SetSharedTime() {
    shared.Read();
    hours = static_cast<float>(shared.hour);
}

Engine::Coroutine RadioShowHourlyJingle::WaitForSession() {
    Engine::WaitUntil taken([this] { return shared.TakeSession(); });
    co_await taken;
}

Engine::Coroutine RadioShowHourlyJingle::PlayJingle() {
    // A sequence that is still running is left alone and playedJingle stays as it was, so Update
    // can try again on each frame of minute 0.
    if (jingles && !jingles->m_isPlayingSequence) {
        jingles->TriggerSequence();
        ++jinglesStarted;
        playedJingle = true;
    }
    co_await Engine::NextFrame();
}

void RadioShowHourlyJingle::Update() {
    const int minute = SharedHour::LocalMinute();
    minutes = static_cast<float>(minute);
    if (shared.SessionCheck(hours + (minute >= 30 ? 0.5f : 0.0f))) SetSharedTime();
    SetSharedTime();
    // A jingle started by Start within minute 0 counts as this hour's.
    if (minute == 0 && !playedJingle) StartCoroutine(PlayJingle());
    if (minute >= 1) playedJingle = false;
}

}  // namespace Zorvik
