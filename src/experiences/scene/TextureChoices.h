#pragma once
// Texture choices of a scene object, read by editing tools; no behaviour.

#include <memory>
#include <vector>

#include "experiences/scene/LabelledTexture.h"
#include "foundation/BaseComponent.h"

namespace Zorvik {

class TextureChoices : public BaseComponent {
public:
    std::vector<std::shared_ptr<Engine::Texture>> textures;
    std::vector<LabelledTexture> labelledTextures;
};

}  // namespace Zorvik
