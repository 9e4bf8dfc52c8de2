/*
 * Runs each drop as a cycle of three phases in Update: splashTime counts down, then delay, then
 * the drop falls until Splash sets both timers again. StartDrop resets position, speed and
 * visibility for each fall, measured from startY, the position recorded in Start. gravity holds
 * the current vertical speed, not the acceleration, which is gravitySpeed.
 */
#include "experiences/scene/waterdrip.h"

#include <algorithm>

#include "audio/ZorvikAudioSequenceContainer.h"
#include "experiences/scene/SceneSound.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"

using Zorvik::waterdrip;
ZORVIK_REGISTER_COMPONENT(waterdrip, "Zorvik.waterdrip", Engine::Field("splash", &waterdrip::splash),
                          Engine::Field("splashObj", &waterdrip::splashObj), Engine::Field("sfxname", &waterdrip::sfxname),
                          Engine::Field("floorBox", &waterdrip::floorBox), Engine::Field("mr", &waterdrip::mr),
                          Engine::Field("delayTime", &waterdrip::delayTime),
                          Engine::Field("startSpeed", &waterdrip::startSpeed),
                          Engine::Field("gravitySpeed", &waterdrip::gravitySpeed),
                          Engine::Field("maxSpeed", &waterdrip::maxSpeed), Engine::Field("minSpeed", &waterdrip::minSpeed));

namespace Zorvik {

void waterdrip::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void waterdrip::Start() {
    startY = transform()->position();
    if (splashObj) splashTimer = Engine::Ref<WaterTimer>(splashObj->GetComponent<WaterTimer>());
}

void waterdrip::ShowSplash(bool shown) {
    if (splash) splash->gameObject()->SetActive(shown);
    if (splashObj) splashObj->SetActive(shown);
}

void waterdrip::StartDrop() {
    const Engine::Vector3 size = floorBox ? floorBox->size : Engine::Vector3{};
    // The box's y size spreads the drop along world z: a size of 2 by 4 gives up to 1 either way
    // in x and 2 in z. Without a box the drop starts exactly at startY.
    transform()->SetPosition({startY.x + Engine::Random::Range(-size.x / 2, size.x / 2), startY.y,
                              startY.z + Engine::Random::Range(-size.y / 2, size.y / 2)});
    gravity = startSpeed;
    if (mr) mr->enabled = true;
    ShowSplash(false);
    // The lookup is tried again at each drop until it finds a container, which is then kept.
    if (!sfx && !sfxname.empty()) sfx = SceneSound::ContainerNamed(sfxname);
}

void waterdrip::Splash(float floor) {
    Engine::Vector3 p = transform()->position();
    p.y = floor;
    transform()->SetPosition(p);
    ShowSplash(true);
    // The ring's WaterTimer deactivates its object once its time is up, so the clock must restart
    // with each splash or the ring would resume at an old time.
    if (splashTimer) splashTimer->time = 0;
    if (mr) mr->enabled = false;
    if (sfx) sfx->TriggerSequence();
    delay = Engine::Random::Range(delayTime.x, delayTime.y);
    splashTime = 0.6f;
}

void waterdrip::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (splashTime > 0) {
        splashTime -= dt;
        return;
    }
    // delay starts at 0, which still counts as waiting, so the first drop also goes through
    // StartDrop. A negative delay marks the falling phase.
    if (delay >= 0) {
        delay -= dt;
        if (delay < 0) StartDrop();
        return;
    }
    // The move uses the speed from before this frame's change: at -0.5 with dt 0.1 the drop falls
    // 0.05, and the next frame starts at -0.6 with the defaults.
    const float v = gravity;
    // Held between the two bounds whichever way round the scene gives them:
    // the literal max-then-min order pins a drop at +4 with the defaults.
    gravity = std::clamp(gravity + gravitySpeed * dt, std::min(maxSpeed, minSpeed), std::max(maxSpeed, minSpeed));
    // The box's center.z is taken as the depth below the start: a start height of 5 and a center.z
    // of 3 put the floor at 2. Without a box the floor is the start height itself.
    const float floor = startY.y - (floorBox ? floorBox->center.z : 0.0f);
    Engine::Vector3 p = transform()->position();
    const float height = p.y + v * dt;
    if (height < floor) {
        Splash(floor);
        return;
    }
    p.y = height;
    transform()->SetPosition(p);
}

}  // namespace Zorvik
