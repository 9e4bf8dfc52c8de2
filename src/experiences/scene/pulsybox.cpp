/*
 * Runs two independent gradient clocks and writes both resulting colours to the same material each
 * frame. The two times are registered fields, so the sides can start at different phases.
 */
#include "experiences/scene/pulsybox.h"

#include "experiences/scene/GradientTime.h"
#include "platform/animation/GradientField.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

using Zorvik::pulsybox;
ZORVIK_REGISTER_COMPONENT(pulsybox, "Zorvik.pulsybox", Engine::Field("leftSide", &pulsybox::leftSide),
                          Engine::Field("rightSide", &pulsybox::rightSide),
                          Engine::Field("leftSpeed", &pulsybox::leftSpeed),
                          Engine::Field("rightSpeed", &pulsybox::rightSpeed),
                          Engine::Field("leftTime", &pulsybox::leftTime),
                          Engine::Field("rightTime", &pulsybox::rightTime));

namespace Zorvik {

void pulsybox::Start() { rend = Engine::Ref<Engine::MeshRenderer>(GetComponent<Engine::MeshRenderer>()); }

void pulsybox::Update() {
    // Each speed is in cycles per second: 0.5 on the left repeats every 2 s while 0.25 on the
    // right takes 4 s. Both clocks advance even when there is no renderer.
    leftTime = GradientTime::Advance(leftTime, leftSpeed);
    rightTime = GradientTime::Advance(rightTime, rightSpeed);
    if (!rend) return;
    Engine::Material& mat = rend->material();
    mat.SetColor("_Colour1", leftSide.Evaluate(leftTime));
    mat.SetColor("_Colour2", rightSide.Evaluate(rightTime));
}

}  // namespace Zorvik
