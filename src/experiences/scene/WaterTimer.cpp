/*
 * Counts up a time that drives a material float and at the end deactivates its own object.
 */
#include "experiences/scene/WaterTimer.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"

using Zorvik::WaterTimer;
ZORVIK_REGISTER_COMPONENT(WaterTimer, "Zorvik.WaterTimer", Engine::Field("scrollTime", &WaterTimer::scrollTime));

namespace Zorvik {

void WaterTimer::Start() {
    time = 0;
    auto* r = GetComponent<Engine::Renderer>();
    mat = (r && !r->materials().empty()) ? r->materials().front() : nullptr;
}

void WaterTimer::Update() {
    time += static_cast<float>(Engine::Time::deltaTime());
    if (time > 1.0f / scrollTime) {
        // time is left past the limit here, so whoever reactivates the object must also zero it,
        // or the next Update hides it again.
        gameObject()->SetActive(false);
        return;
    }
    if (mat) mat->SetFloat("_AnimTime", time);
}

}  // namespace Zorvik
