#pragma once
// The one primary object per kind of screen, filled in by the media
// providers after each experience load, so that a player can hide them all
// at once. Lives on the media module's object.

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ProjectorRuntime : public Singleton<ProjectorRuntime> {
public:
    Engine::Ref<Engine::GameObject> videoScreen;
    Engine::Ref<Engine::GameObject> imagescreen;
    Engine::Ref<Engine::GameObject> videoSphere;
    Engine::Ref<Engine::GameObject> videoSphereStill;
    Engine::Ref<Engine::GameObject> panoramaStill;

    // Deactivates each of the five that is set, then the theatre's own screens.
    void HideAllScreens();
};

}  // namespace Zorvik
