/*
 * Subtracts each frame's time from the countdown that OnEnable fills, and deactivates the object
 * once it reaches zero; enabling it again starts the full duration over.
 */
#include "foundation/DisableAfterDuration.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DisableAfterDuration, "Zorvik.DisableAfterDuration",
                          Engine::Field("OffTimeInSeconds", &Zorvik::DisableAfterDuration::OffTimeInSeconds));

namespace Zorvik {

void DisableAfterDuration::Update() {
    countdown -= static_cast<float>(Engine::Time::deltaTime());
    if (countdown <= 0) gameObject()->SetActive(false);
}

}  // namespace Zorvik
