#pragma once
// The screen the streaming player shows while a movie loads.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class ProgressBar;

class MovieUI_LoadingScreen : public BaseComponent {
public:
    Engine::Ref<ProgressBar> progress;

    void Start() override;

    static void RegisterFields(Engine::ComponentFields<MovieUI_LoadingScreen>& f);
};

}  // namespace Zorvik
