/*
 * Turns the hands of a clock and sounds it at the full hour. Start fills in missing clips and
 * starts a coroutine that waits for the session. Each Update checks the session, takes the shared
 * hour, derives the hand angles, and at minute 0 starts two coroutines side by side, one for the
 * clock and one for the big bell. Two flags shared by Update and the bell coroutine keep the
 * strike from starting again within that minute.
 */
#include "experiences/sync/GrandfatherClock.h"

#include "audio/ZorvikAudioClip.h"
#include "foundation/DelayStartExt.h"
#include "net/objects/NetObjects.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GrandfatherClock, "Zorvik.GrandfatherClock",
                          Engine::Field("m_hourHand", &Zorvik::GrandfatherClock::m_hourHand),
                          Engine::Field("m_minuteHand", &Zorvik::GrandfatherClock::m_minuteHand),
                          Engine::Field("m_timeBetweenGrandfatherClockBongs",
                                        &Zorvik::GrandfatherClock::m_timeBetweenGrandfatherClockBongs),
                          Engine::Field("m_timeBetweenBigBenBongs", &Zorvik::GrandfatherClock::m_timeBetweenBigBenBongs),
                          Engine::Field("m_bigBenOffset", &Zorvik::GrandfatherClock::m_bigBenOffset),
                          Engine::Field("m_windUp", &Zorvik::GrandfatherClock::m_windUp),
                          Engine::Field("m_bong", &Zorvik::GrandfatherClock::m_bong),
                          Engine::Field("m_end", &Zorvik::GrandfatherClock::m_end),
                          Engine::Field("m_bigBen", &Zorvik::GrandfatherClock::m_bigBen));

namespace Zorvik {

namespace {

// A clip set in the scene is kept. A name that is not found leaves the reference empty, which the
// bong coroutines test for before each sound.
void Find(Engine::Ref<ZorvikAudioClip>& clip, const char* name) {
    if (clip) return;
    if (Engine::GameObject* object = Engine::GameObject::Find(name))
        clip = Engine::Ref<ZorvikAudioClip>(object->GetComponent<ZorvikAudioClip>());
}

void Turn(const Engine::Ref<Engine::Transform>& hand, float degrees) {
    if (hand) hand->SetLocalRotation(Engine::Quaternion::Euler(0, 0, degrees));
}

}  // namespace

// 15 gives 3, while both 0 and 12 give 12.
int GrandfatherClock::BongsFor(int hour) {
    int count = hour > 12 ? hour - 12 : hour;
    return count == 0 ? 12 : count;
}

void GrandfatherClock::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void GrandfatherClock::Start() {
    Find(m_windUp, "grandfather_wind_up");
    Find(m_bong, "grandfather_bong");
    Find(m_end, "grandfather_end");
    Find(m_bigBen, "big_ben_bong");
    StartCoroutine(WaitForSession());
    SetSharedTime();
}

Engine::Coroutine GrandfatherClock::WaitForSession() {
    Engine::WaitUntil taken([this] { return shared.TakeSession(); });
    co_await taken;
}

void GrandfatherClock::SetSharedTime() {
    shared.Read();
    hours = static_cast<float>(shared.hour) + (hourHandOffsetSet ? 0.5f : 0.0f);
}

void GrandfatherClock::Update() {
    // Uses `hours` from the previous frame. At 15:00 a host still holds 14.5, which fits neither
    // 15 nor 15.5, so SessionCheck has the session restamp its time.
    if (shared.SessionCheck(hours)) SetSharedTime();

    const int minute = SharedHour::LocalMinute();
    minutes = static_cast<float>(minute);
    hourHandOffsetSet = minute >= 30;
    hours = static_cast<float>(shared.hour) + (hourHandOffsetSet ? 0.5f : 0.0f);
    // The -90 shifts the zero of the dial by a quarter turn: 3.5 hours give 105 - 90 = 15 degrees.
    // The hour hand moves in half-hour steps.
    Turn(m_hourHand, hours / 12.0f * 360.0f - 90.0f);
    Turn(m_minuteHand, minutes / 60.0f * 360.0f - 90.0f);

    SetSharedTime();
    // playingSound covers the time the bell is sounding and playedBongAlready the rest of minute
    // 0; minute 1 arms the strike again.
    if (minute == 0 && !playingSound && !playedBongAlready) {
        numberOfBongs = BongsFor(shared.hour);
        StartCoroutine(PlayClockBong(numberOfBongs));
        StartCoroutine(PlayBigBenBong(numberOfBongs));
    }
    if (minute == 1) playedBongAlready = false;
}

Engine::Coroutine GrandfatherClock::PlayClockBong(int count) {
    if (m_windUp) {
        m_windUp->PlaySingleShotAudio();
        while (m_windUp && m_windUp->m_audioSourceToUse && m_windUp->m_audioSourceToUse->isPlaying())
            co_await Engine::WaitForEndOfFrame();
    }
    for (int i = 0; i < count; ++i) {
        if (m_bong) m_bong->PlaySingleShotAudio();
        co_await Engine::WaitForSecondsRealtime(m_timeBetweenGrandfatherClockBongs);
    }
    if (m_end) m_end->PlaySingleShotAudio();
}

// Changes both flags at the end with no wait between them, so Update finds no gap in which to
// strike again. The offset counts from the start of this coroutine, not from the end of the
// wind-up. With the default timings 12 bongs take 1 + 12 x 3 = 37 s, which ends before minute 1.
Engine::Coroutine GrandfatherClock::PlayBigBenBong(int count) {
    playingSound = true;
    co_await Engine::WaitForSecondsRealtime(m_bigBenOffset);
    for (int i = 0; i < count; ++i) {
        if (m_bigBen) m_bigBen->PlaySingleShotAudio();
        co_await Engine::WaitForSecondsRealtime(m_timeBetweenBigBenBongs);
    }
    playingSound = false;
    playedBongAlready = true;
}

}  // namespace Zorvik
