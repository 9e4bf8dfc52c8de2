#pragma once
// Copies its flicker colour to the renderer material's "_Colour" whenever it
// changes, after a 1 s settling time; holds the scene-audio container named
// sfxname.

#include <string>

#include "audio/KX_Audio_Container.h"
#include "experiences/scene/FlickerLight.h"
#include "foundation/BaseComponent.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

class HandleCarouselAndBeam : public BaseComponent {
public:
    Engine::Ref<FlickerLight> flickerer;
    Engine::Ref<Engine::MeshRenderer> flickerRend;
    Engine::Color oldrgba{1, 1, 1, 1};
    std::string sfxname;
    Engine::Ref<KX_Audio_Container> sfx;
    float delay = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
