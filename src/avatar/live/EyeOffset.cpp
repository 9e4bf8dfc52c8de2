#include "avatar/live/EyeOffset.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/math/Quaternion.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::EyeOffset, "Zorvik.EyeOffset", Engine::Field("multiplier", &Zorvik::EyeOffset::multiplier),
                          Engine::Field("scaler", &Zorvik::EyeOffset::scaler), Engine::Field("off", &Zorvik::EyeOffset::off),
                          Engine::Field("yOff", &Zorvik::EyeOffset::yOff), Engine::Field("rot", &Zorvik::EyeOffset::rot));

namespace Zorvik {

void EyeOffset::Awake() {
    scaler = 1;
    off = 0.0386f;
    yOff = -0.05f;
    rot = 0;
}

void EyeOffset::rejig() {
    Engine::Transform* t = transform();
    t->SetLocalPosition(Engine::Vector3(multiplier * yOff, t->localPosition().y, off * multiplier));
    t->SetLocalRotation(Engine::Quaternion::Euler(0, rot * multiplier, 0));
    t->SetLocalScale(Engine::Vector3(scaler, scaler, scaler));
}

}  // namespace Zorvik
