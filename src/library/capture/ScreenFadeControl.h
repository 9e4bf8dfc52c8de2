#pragma once
// A full-screen fade overlay on a screen camera's object, added by the
// panorama capture for its duration: draws one quad in fadeMaterial's colour.

#include <memory>

#include "foundation/BaseComponent.h"

namespace Engine {
class Material;
}

namespace Zorvik {

class ScreenFadeControl : public BaseComponent {
public:
    std::shared_ptr<Engine::Material> fadeMaterial;

    void OnCustomPostRender();
};

}  // namespace Zorvik
