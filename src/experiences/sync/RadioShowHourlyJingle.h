#pragma once
// A radio jingle when the scene starts and at every local minute 0, once
// per hour. Keeps the shared hour ("HTime") as the grandfather clock does.

#include "experiences/sync/SharedHour.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ZorvikAudioSequenceContainer;

class RadioShowHourlyJingle : public BaseComponent {
public:
    Engine::Ref<ZorvikAudioSequenceContainer> jingles;
    bool playedJingle = false;
    float hours = 0;
    float minutes = 0;
    SharedHour shared;
    // How many jingles this component started.
    int jinglesStarted = 0;

    void SetSharedTime();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Coroutine WaitForSession();
    Engine::Coroutine PlayJingle();
};

}  // namespace Zorvik
