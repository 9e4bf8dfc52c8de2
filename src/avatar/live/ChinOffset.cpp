/*
 * Works out a local position and scale in rejig and writes the stored result to the transform
 * again late in each frame, so a changed field shows only after the next rejig.
 */
#include "avatar/live/ChinOffset.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ChinOffset, "Zorvik.ChinOffset", Engine::Field("multiplier", &Zorvik::ChinOffset::multiplier),
                          Engine::Field("scaler", &Zorvik::ChinOffset::scaler), Engine::Field("yOff", &Zorvik::ChinOffset::yOff),
                          Engine::Field("zOff", &Zorvik::ChinOffset::zOff));

namespace Zorvik {

void ChinOffset::Awake() {
    // These replace any template values.
    multiplier = 1;
    scaler = 1;
    yOff = 0.0104f;
    zOff = 0;
    rejig();
}

void ChinOffset::rejig() {
    // With Awake's values the result is (0.0104, 0, current local z).
    localPos = Engine::Vector3(yOff * multiplier, zOff * multiplier, transform()->localPosition().z);
    localScale = Engine::Vector3(scaler, scaler, scaler);
    Apply();
}

void ChinOffset::Apply() {
    Engine::Transform* t = transform();
    t->SetLocalPosition(localPos);
    t->SetLocalScale(localScale);
}

}  // namespace Zorvik
