/*
 * Derives a held local position, rotation and scale from the face fields in rejig and writes them
 * to the transform.
 */
#include "avatar/live/EyeOffset.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::EyeOffset, "Zorvik.EyeOffset", Engine::Field("multiplier", &Zorvik::EyeOffset::multiplier),
                          Engine::Field("scaler", &Zorvik::EyeOffset::scaler), Engine::Field("off", &Zorvik::EyeOffset::off),
                          Engine::Field("yOff", &Zorvik::EyeOffset::yOff), Engine::Field("rot", &Zorvik::EyeOffset::rot));

namespace Zorvik {

void EyeOffset::Awake() {
    // multiplier is not reset here, so a value already set on it stays and scales the offsets
    // below.
    scaler = 1;
    off = 0.0386f;
    yOff = -0.05f;
    rot = 0;
    rejig();
}

void EyeOffset::rejig() {
    // With multiplier 1, Awake's values give (-0.05, current local y, 0.0386).
    localPos = Engine::Vector3(multiplier * yOff, transform()->localPosition().y, off * multiplier);
    localRot = Engine::Quaternion::Euler(0, rot * multiplier, 0);
    localScale = Engine::Vector3(scaler, scaler, scaler);
    Apply();
}

void EyeOffset::Apply() {
    Engine::Transform* t = transform();
    t->SetLocalPosition(localPos);
    t->SetLocalRotation(localRot);
    t->SetLocalScale(localScale);
}

}  // namespace Zorvik
