#pragma once
// Switches a theatre between its flat-screen and 360 set-ups: the screen
// meshes, the lights that fake the screen's glow, the ambient light of the
// dynamic light probes, and the seat colliders that let the user change
// seat. One per theatre scene; every object is scene data and may be absent.

#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class DynamicLightProbeLayers;
class VideoCarousel;

class TheatreControl : public Singleton<TheatreControl> {
public:
    // --- scene data ---
    std::vector<Engine::Ref<DynamicLightProbeLayers>> dynamicprobes;
    float ambientDuring360 = 0.5f;
    Engine::Ref<Engine::GameObject> Lights_FlatScreen;
    Engine::Ref<Engine::GameObject> Lights_360Screen;
    Engine::Ref<Engine::GameObject> Mesh_Flat;
    Engine::Ref<Engine::GameObject> Mesh_360;
    Engine::Ref<Engine::GameObject> screenOverride_360;
    Engine::Ref<Engine::GameObject> screenOverride_Flat;
    Engine::Ref<VideoCarousel> videoCarousel;

    // The seats whose colliders EnableSeatMenus switches on.
    static constexpr int kSeatCount = 4;

    void EnableMesh(bool enable, bool is360);
    void EnableFakeLighting(bool enable, bool is360);
    // Enables the box collider of every seat but the local avatar's own.
    void EnableSeatMenus();
    void HideAllScreens();

protected:
    void Wake() override;

private:
    template <class F>
    void ForEachProbe(F&& f);
};

}  // namespace Zorvik
