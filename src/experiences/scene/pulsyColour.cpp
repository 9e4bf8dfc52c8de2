/*
 * Moves a position along a gradient each frame and writes the colour found there to a material.
 * time is a registered field, so its initial value sets the starting phase.
 */
#include "experiences/scene/pulsyColour.h"

#include "experiences/scene/GradientTime.h"
#include "platform/animation/GradientField.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

using Zorvik::pulsyColour;
ZORVIK_REGISTER_COMPONENT(pulsyColour, "Zorvik.pulsyColour", Engine::Field("side", &pulsyColour::side),
                          Engine::Field("speed", &pulsyColour::speed), Engine::Field("time", &pulsyColour::time));

namespace Zorvik {

void pulsyColour::Start() { rend = Engine::Ref<Engine::MeshRenderer>(GetComponent<Engine::MeshRenderer>()); }

void pulsyColour::Update() {
    time = GradientTime::Advance(time, speed);
    // Without a renderer the time still advances and no colour is written.
    if (rend) rend->material().SetColor("_Colour1", side.Evaluate(time));
}

}  // namespace Zorvik
