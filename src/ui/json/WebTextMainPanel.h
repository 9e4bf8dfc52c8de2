#pragma once
// A panel of a web-text page: references to its slider and its scrolling
// rectangle, set in the scene. It has no behaviour of its own.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Slider;
class RectTransform;
}  // namespace Engine

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class WebTextMainPanel : public BaseComponent {
public:
    Engine::Ref<Engine::Slider> Slider;
    // The scrolling rectangle's content.
    Engine::Ref<Engine::RectTransform> Scroller;

    static void RegisterFields(Engine::ComponentFields<WebTextMainPanel>& f);
};

}  // namespace Zorvik
