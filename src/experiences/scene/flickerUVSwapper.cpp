/*
 * Two clocks run side by side: tweenTime moves curVal from lstVal to trgVal by frames, while time
 * counts down in seconds to the next random target. The material is written only when curVal has
 * changed.
 */
#include "experiences/scene/flickerUVSwapper.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"
#include "platform/render/MeshRenderer.h"

using Zorvik::flickerUVSwapper;
ZORVIK_REGISTER_COMPONENT(flickerUVSwapper, "Zorvik.flickerUVSwapper", Engine::Field("OnRange", &flickerUVSwapper::OnRange),
                          Engine::Field("flickerRange", &flickerUVSwapper::flickerRange),
                          Engine::Field("tweenSpeed", &flickerUVSwapper::tweenSpeed));

namespace Zorvik {

void flickerUVSwapper::Start() {
    auto* r = GetComponent<Engine::MeshRenderer>();
    if (r) r->material();  // makes this renderer's own copy
    mat = (r && !r->materials().empty()) ? r->materials().front() : nullptr;
    time = lstVal = trgVal = curVal = tweenTime = 0;
    // It differs from the starting curVal of 0, so the first Update writes the float.
    prvVal = -1;
}

void flickerUVSwapper::Update() {
    tweenTime += tweenSpeed;  // per frame, not time-scaled
    // With the default speed of 0.125 the eighth frame reaches exactly 1, and the ninth clamps and
    // makes the target the start of the next tween.
    if (tweenTime > 1) {
        tweenTime = 1;
        curVal = lstVal = trgVal;
    } else {
        curVal = lstVal + tweenTime * (trgVal - lstVal);
    }
    if (curVal != prvVal && mat) mat->SetFloat("_OffOn", curVal);
    prvVal = curVal;
    time -= static_cast<float>(Engine::Time::deltaTime());
    // time starts at 0, so the first Update already picks a target.
    if (time <= 0) {
        trgVal = Engine::Random::Range(flickerRange.x, flickerRange.y);
        time = Engine::Random::Range(OnRange.x, OnRange.y);
        tweenTime = 0;
    }
}

}  // namespace Zorvik
