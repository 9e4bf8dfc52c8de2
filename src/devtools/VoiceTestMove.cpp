/*
 * Advances an angle each frame and places the object from its sine and cosine. Only the starting
 * height is kept; the first update moves it to about (0, y, dist).
 */
#include "devtools/VoiceTestMove.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VoiceTestMove, "Zorvik.VoiceTestMove",
                          Engine::Field("dist", &Zorvik::VoiceTestMove::dist),
                          Engine::Field("speed", &Zorvik::VoiceTestMove::speed));

namespace Zorvik {

void VoiceTestMove::Start() { y = transform()->position().y; }

void VoiceTestMove::Update() {
    t += static_cast<float>(Engine::Time::unscaledDeltaTime()) * speed;
    transform()->SetPosition(Engine::Vector3(std::sin(t) * dist, y, std::cos(t) * dist));
}

}  // namespace Zorvik
