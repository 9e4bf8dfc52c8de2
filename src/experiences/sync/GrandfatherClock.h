#pragma once
// A grandfather clock: the hour hand shows the session host's hour (shared
// through "HTime", so every member's clock agrees across time zones), the
// minute hand this device's minutes; on the hour the clock winds up and
// bongs, and a big bell answers, once per hour, spaced in real time.

#include "experiences/sync/SharedHour.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Transform;
}

namespace Zorvik {

class ZorvikAudioClip;

class GrandfatherClock : public BaseComponent {
public:
    Engine::Ref<Engine::Transform> m_hourHand;
    Engine::Ref<Engine::Transform> m_minuteHand;
    float m_timeBetweenGrandfatherClockBongs = 2.0f;
    float m_timeBetweenBigBenBongs = 3.0f;
    float m_bigBenOffset = 1.0f;
    // Found at start by their object names when not set.
    Engine::Ref<ZorvikAudioClip> m_windUp;  // "grandfather_wind_up"
    Engine::Ref<ZorvikAudioClip> m_bong;    // "grandfather_bong"
    Engine::Ref<ZorvikAudioClip> m_end;     // "grandfather_end"
    Engine::Ref<ZorvikAudioClip> m_bigBen;  // "big_ben_bong"

    bool playingSound = false;
    bool playedBongAlready = false;
    bool hourHandOffsetSet = false;
    float hours = 0;
    float minutes = 0;
    int numberOfBongs = 0;
    SharedHour shared;

    // Reads the shared hour; `hours` keeps the half hour of the hands.
    void SetSharedTime();
    Engine::Coroutine PlayClockBong(int count);
    Engine::Coroutine PlayBigBenBong(int count);
    // Bongs a shared hour gives on a 12-hour dial (0 gives 12).
    static int BongsFor(int hour);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Coroutine WaitForSession();
};

}  // namespace Zorvik
