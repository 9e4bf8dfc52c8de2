/*
 * Walks its screen slots by address, so the references are read at the moment of hiding, and asks
 * the theatre control only if one exists.
 */
#include "media/ProjectorRuntime.h"

#include "media/TheatreControl.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ProjectorRuntime, "Zorvik.ProjectorRuntime");

namespace Zorvik {

void ProjectorRuntime::HideAllScreens() {
    for (auto* slot : {&videoScreen, &imagescreen, &videoSphere, &videoSphereStill, &panoramaStill})
        if (Engine::GameObject* go = slot->get()) go->SetActive(false);
    if (TheatreControl::exists()) TheatreControl::instance()->HideAllScreens();
}

}  // namespace Zorvik
