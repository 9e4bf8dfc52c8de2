/*
 * Copies another transform's pose onto its own object each frame, without changing the hierarchy,
 * and separately runs a repeating emission timer.
 */
#include "experiences/scene/parentthistosomething.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

using Zorvik::parentthistosomething;
ZORVIK_REGISTER_COMPONENT(parentthistosomething, "Zorvik.parentthistosomething",
                          Engine::Field("parentToThis", &parentthistosomething::parentToThis),
                          Engine::Field("doEmit", &parentthistosomething::doEmit));

namespace Zorvik {

void parentthistosomething::Start() {
    particle = Engine::Ref<Engine::ParticleSystem>(GetComponent<Engine::ParticleSystem>());
}

void parentthistosomething::Update() {
    if (doEmit) {
        timer += static_cast<float>(Engine::Time::deltaTime());
        if (timer > 0.5f) {
            if (particle) particle->Emit(1);
            // Subtracting instead of zeroing keeps the overshoot, so 0.52 leaves 0.02 and the
            // average rate holds.
            timer -= 0.5f;
        }
    }
    // Without a target only the following is skipped; the emission above has already run.
    if (!parentToThis) return;
    transform()->SetPositionAndRotation(parentToThis->position(), parentToThis->rotation());
    transform()->SetLocalScale(parentToThis->localScale());
}

}  // namespace Zorvik
