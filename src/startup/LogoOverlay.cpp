/*
 * Creates an object that carries this component, which marks its own object to be kept across
 * scenes as soon as it is enabled.
 */
#include "startup/LogoOverlay.h"

#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LogoOverlay, "Zorvik.LogoOverlay");

namespace Zorvik {

LogoOverlay* LogoOverlay::Create() {
    Engine::GameObject* go = Engine::GameObject::Create("LogoOverlay");
    return go->AddComponent<LogoOverlay>();
}

void LogoOverlay::OnEnable() { SceneObjectExt::KeepAcrossScenes(gameObject(), true); }

}  // namespace Zorvik
