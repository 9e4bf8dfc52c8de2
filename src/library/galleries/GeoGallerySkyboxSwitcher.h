#pragma once
// The 360 scene's background: a purple pulsing one while no picture is up,
// a dark one while the 360 gallery shows a picture. Without a switcher in
// the scene the background is left alone.

#include <cstdint>

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
}

namespace Zorvik {

class GeoGallerySkyboxSwitcher : public Singleton<GeoGallerySkyboxSwitcher> {
public:
    enum class Mode : std::int32_t { PurpleBackground = 0, DarkBackground = 1 };

    Engine::Ref<Engine::GameObject> purplePulseBackground;
    Engine::Ref<Engine::GameObject> darkBackground;

    // On the scene's switcher, when there is one.
    static void ChangeSkyboxMode(Mode mode);
    void ChangeSkyboxModeTask(Mode mode);
};

}  // namespace Zorvik
