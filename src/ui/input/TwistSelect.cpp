/*
 * Update() measures the head's roll and moves between three states, calling Select() on entry to
 * Twisted if the head was upright recently enough. The time of the last upright frame is the only
 * history it needs.
 */
#include "ui/input/TwistSelect.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "ui/input/GazeInputModule.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TwistSelect, "Zorvik.TwistSelect",
                          Engine::Field("neutralRoll", &Zorvik::TwistSelect::neutralRoll),
                          Engine::Field("twistRoll", &Zorvik::TwistSelect::twistRoll),
                          Engine::Field("twistToTwistMax", &Zorvik::TwistSelect::twistToTwistMax));

namespace Zorvik {

void TwistSelect::Select() {
    if (!gazeInputModule) gazeInputModule = Engine::Ref<GazeInputModule>(GetComponent<GazeInputModule>());
    if (GazeInputModule* module = gazeInputModule.get()) module->TriggerSubmit();
}

void TwistSelect::OnEnable() {
    lastNeutral = 0;
    state = State::Twisting;
}

void TwistSelect::Update() {
    if (!Head::exists()) return;
    Head* head = Head::instance();
    // The tracked pose moves the rig under the head: its live camera is the
    // head's orientation.
    Engine::Transform* t = head->ActiveCameraTransform();
    if (!t) t = head->transform();
    float z = t->rotation().eulerAngles().z;
    // Angles above 180 are turned negative, so 350 becomes -10 and tilts to either side give the
    // same roll.
    if (z > 180) z -= 360;
    roll = std::fabs(z);
    const float now = static_cast<float>(Engine::Time::time());
    if (roll < neutralRoll) {
        lastNeutral = now;
        state = State::Neutral;
    } else if (roll < twistRoll) {
        // Twisted is kept in this band, so wobbling around twistRoll cannot submit twice.
        if (state == State::Neutral) state = State::Twisting;
    } else if (state != State::Twisted) {
        // Set even when the roll was too slow. With the last upright frame at 2.00 s, reaching 10
        // degrees at 2.20 submits; at 2.40 it does not, and waiting there changes nothing.
        state = State::Twisted;
        if (now - lastNeutral < twistToTwistMax) Select();
    }
}

}  // namespace Zorvik
