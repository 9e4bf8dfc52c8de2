/*
 * Runs two independent clocks and writes each side's gradient colour at its clock to the
 * renderer's first material. Start looks the renderer up once, and Update advances the clocks
 * before it checks that there is something to colour.
 */
#include "avatar/live/FacialSkinColour.h"

#include "platform/animation/GradientField.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FacialSkinColour, "Zorvik.FacialSkinColour",
                          Engine::Field("leftSide", &Zorvik::FacialSkinColour::leftSide),
                          Engine::Field("leftTime", &Zorvik::FacialSkinColour::leftTime),
                          Engine::Field("leftSpeed", &Zorvik::FacialSkinColour::leftSpeed),
                          Engine::Field("rightSide", &Zorvik::FacialSkinColour::rightSide),
                          Engine::Field("rightTime", &Zorvik::FacialSkinColour::rightTime),
                          Engine::Field("rightSpeed", &Zorvik::FacialSkinColour::rightSpeed));

namespace Zorvik {

namespace {
// Keeps the overshoot when it wraps, so 0.95 plus a step of 0.1 becomes 0.05 and the cycle does
// not drift. One call takes off a single turn, so the result stays within 0 to 1 for steps from 0
// to 1.
float Advance(float time, float speed, float dt) {
    time += dt * speed;
    if (time > 1) time -= 1;
    return time;
}
}  // namespace

void FacialSkinColour::Start() {
    rend = Engine::Ref<Engine::SkinnedMeshRenderer>(gameObject()->GetComponent<Engine::SkinnedMeshRenderer>());
}

void FacialSkinColour::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    leftTime = Advance(leftTime, leftSpeed, dt);
    rightTime = Advance(rightTime, rightSpeed, dt);
    Engine::SkinnedMeshRenderer* r = rend.get();
    // The clocks have already moved, so a material that turns up later is coloured mid-cycle.
    if (!r || r->materials().empty() || !r->materials().front()) return;
    Engine::Material& material = *r->materials().front();
    material.SetColor("_Colour1", leftSide.Evaluate(leftTime));
    material.SetColor("_Colour2", rightSide.Evaluate(rightTime));
}

}  // namespace Zorvik
