#pragma once
// Deactivates its own object OffTimeInSeconds (scaled) after it was enabled.

#include "platform/engine/Behaviour.h"

namespace Zorvik {

class DisableAfterDuration : public Engine::Behaviour {
public:
    float OffTimeInSeconds = 20;

    void OnEnable() override { countdown = OffTimeInSeconds; }
    void Update() override;

private:
    float countdown = 0;
};

}  // namespace Zorvik
