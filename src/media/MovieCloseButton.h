#pragma once
// The close bubble of the movie grid: closes the grid and brings the
// "Browse Videos" button back.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class BubbleNode2;

class MovieCloseButton : public BaseComponent {
public:
    Engine::Ref<BubbleNode2> OptionClose;

    void OnCloseClicked(BubbleNode2* bubble);
    void Start() override;

    static void RegisterFields(Engine::ComponentFields<MovieCloseButton>& f);
};

}  // namespace Zorvik
