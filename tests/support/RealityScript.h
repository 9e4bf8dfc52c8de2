#pragma once
// Puts the reality switch into a reality for tests of what follows the
// reality (views, input, avatars): the switcher's object is made when none
// exists (kept across scene loads, as boot keeps it), then its current or
// target reality is set as the switch itself would set it.

#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace ZorvikTest {

inline Zorvik::ZorvikDynamicReality* EnsureRealitySwitch() {
    if (Zorvik::ZorvikDynamicReality::exists()) return Zorvik::ZorvikDynamicReality::instance();
    Engine::GameObject* obj = Engine::GameObject::Create("ZorvikDynamicReality");
    Zorvik::SceneObjectExt::KeepAcrossScenes(obj, false);
    return obj->AddComponent<Zorvik::ZorvikDynamicReality>();
}

inline void SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality r) {
    EnsureRealitySwitch();
    Zorvik::ZorvikDynamicReality::SetCurrentReality(r);
}

inline void SetTargetReality(Zorvik::ZorvikDynamicReality::Reality r) {
    EnsureRealitySwitch();
    Zorvik::ZorvikDynamicReality::SetTargetReality(r);
}

}  // namespace ZorvikTest
