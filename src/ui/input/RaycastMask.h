#pragma once
// The hit filter of a UI image: the image takes pointer hits only where its
// sprite is visible (the texture pixel under the pointer has alpha above 0).
// Plain and nine-slice images are mapped to the sprite's own rectangle. A
// texture whose pixels cannot be read logs once, removes the filter and
// counts as no hit; the image's hits are then no longer filtered.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/ui/ICanvasRaycastFilter.h"

namespace Engine {
class Image;
class Sprite;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class RaycastMask : public BaseComponent, public Engine::ICanvasRaycastFilter {
public:
    Engine::Ref<Engine::Image> _image;
    std::shared_ptr<Engine::Sprite> _sprite;

    void Start() override;
    bool IsRaycastLocationValid(const Engine::Vector2& screenPoint, Engine::Camera* eventCamera) override;

    static void RegisterFields(Engine::ComponentFields<RaycastMask>& f);
};

}  // namespace Zorvik
