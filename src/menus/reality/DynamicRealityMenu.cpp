#include "menus/reality/DynamicRealityMenu.h"

#include "foundation/SceneObjectExt.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "recording/OrbiqAutoLoader.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DynamicRealityMenu, "Zorvik.DynamicRealityMenu",
                          Engine::Field("m_ui", &Zorvik::DynamicRealityMenu::m_ui));

namespace Zorvik {

namespace {
DynamicRealityMenu::State& StateOf() { return Engine::Runtime::Get().Service<DynamicRealityMenu::State>(); }
}  // namespace

int DynamicRealityMenu::menuDisplayCount() { return StateOf().menuDisplayCount; }

void DynamicRealityMenu::Wake() {
    ++StateOf().menuDisplayCount;
    Singleton<DynamicRealityMenu>::Wake();
    SceneObjectExt::KeepAcrossScenes(gameObject(), false);
    m_use_startup_art = ZorvikDynamicReality::AllowStartupArt() &&
                        ZorvikDynamicReality::TargetReality() == ZorvikDynamicReality::Reality::Invalid;
    if (OrbiqAutoLoader::shouldPlay()) {
        // The welcome cast is due: the menu never shows.
        SystemMenu::SetMenuBallHidden(false);
        m_finished = true;
        return;
    }
    SystemMenu::SetMenuBallHidden(true);
    m_finished = false;
}

void DynamicRealityMenu::Update() {
    if (m_destroy_on_finish && m_finished && !m_destroying) {
        m_destroying = true;
        Engine::Object::Destroy(gameObject(), kDestroyDelay_s);
    }
}

}  // namespace Zorvik
