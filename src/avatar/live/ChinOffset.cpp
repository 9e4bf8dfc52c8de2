#include "avatar/live/ChinOffset.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ChinOffset, "Zorvik.ChinOffset", Engine::Field("multiplier", &Zorvik::ChinOffset::multiplier),
                          Engine::Field("scaler", &Zorvik::ChinOffset::scaler), Engine::Field("yOff", &Zorvik::ChinOffset::yOff),
                          Engine::Field("zOff", &Zorvik::ChinOffset::zOff));

namespace Zorvik {

void ChinOffset::Awake() {
    multiplier = 1;
    scaler = 1;
    yOff = 0.0104f;
    zOff = 0;
}

void ChinOffset::rejig() {
    Engine::Transform* t = transform();
    t->SetLocalPosition(Engine::Vector3(yOff * multiplier, zOff * multiplier, t->localPosition().z));
    t->SetLocalScale(Engine::Vector3(scaler, scaler, scaler));
}

}  // namespace Zorvik
