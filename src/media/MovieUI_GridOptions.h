#pragma once
// Holds a grid item's option objects; no behaviour of its own.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class MovieUI_GridOptions : public BaseComponent {
public:
    Engine::Ref<Engine::GameObject> OptionPlay;
    Engine::Ref<Engine::GameObject> OptionDownload;
    Engine::Ref<Engine::GameObject> OptionDelete;

    static void RegisterFields(Engine::ComponentFields<MovieUI_GridOptions>& f);
};

}  // namespace Zorvik
