#include "media/ProjectorRuntime.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ProjectorRuntime, "Zorvik.ProjectorRuntime");

namespace Zorvik {

void ProjectorRuntime::HideAllScreens() {
    for (auto* slot : {&videoScreen, &imagescreen, &videoSphere, &videoSphereStill, &panoramaStill})
        if (Engine::GameObject* go = slot->get()) go->SetActive(false);
}

}  // namespace Zorvik
