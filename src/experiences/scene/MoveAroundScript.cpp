/*
 * Runs a small state machine: state 0 places the object at startpos once, then states 1 and 2
 * alternate, adding and subtracting dir per second.
 */
#include "experiences/scene/MoveAroundScript.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

using Zorvik::MoveAroundScript;
ZORVIK_REGISTER_COMPONENT(MoveAroundScript, "Zorvik.MoveAroundScript", Engine::Field("state", &MoveAroundScript::state),
                          Engine::Field("startpos", &MoveAroundScript::startpos),
                          Engine::Field("endpos", &MoveAroundScript::endpos), Engine::Field("pos", &MoveAroundScript::pos),
                          Engine::Field("dir", &MoveAroundScript::dir), Engine::Field("rot", &MoveAroundScript::rot));

namespace Zorvik {

void MoveAroundScript::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (state == 0) {
        pos = startpos;
        rot = {0, 270, 0};
        state = 1;
    } else if (state == 1) {
        // The turn tests need endpos.x below startpos.x and a negative dir.x: with 5, -5 and -2, x
        // falls for about 5 s until it passes -5, then state 2 raises it past 5.
        pos += dir * dt;
        rot.y = 270;
        if (pos.x < endpos.x) state = 2;
    } else if (state == 2) {
        pos -= dir * dt;
        rot.y = 90;
        if (pos.x > startpos.x) state = 1;
    }
    transform()->SetLocalPosition(pos);
    transform()->SetLocalEulerAngles(rot);
}

}  // namespace Zorvik
