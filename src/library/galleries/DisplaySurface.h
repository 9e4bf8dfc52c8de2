#pragma once
// The 2D gallery's screen material: a copy of the screen material on the
// left screen's renderer, whose "_MainTex" is the picture, "_Fade" its
// visibility (1 shown, 0 none), "_UOffset"/"_UMultiplier" the part of the
// texture used (half of a side-by-side pair) and the texture scale and
// offset the fit of the picture on the 16:9 screen. The right screen is
// switched off and never used.

#include <memory>

#include "library/records/ImageType.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class Material;
class Texture;
}  // namespace Engine

namespace Zorvik {

class DisplaySurface {
public:
    DisplaySurface(Engine::GameObject* targetLeft, Engine::GameObject* targetRight,
                   std::shared_ptr<Engine::Material> screenMat, std::shared_ptr<Engine::Material> screenMatSnglCam);

    void SetImage(std::shared_ptr<Engine::Texture> texture, ImageType imageType);
    void SetFade(float fadevalue);
    void SetUVs(ImageType imageType);
    // The picture's shape in 16:9 units (1: fills the screen).
    void SetAspectRatio(float aspectRatio);

    std::shared_ptr<Engine::Material> screenMaterialLeft;
};

}  // namespace Zorvik
