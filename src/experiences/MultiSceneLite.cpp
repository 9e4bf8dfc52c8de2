#include "experiences/MultiSceneLite.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MultiSceneLite, "Zorvik.MultiSceneLite");

namespace Zorvik {

MultiSceneLite* MultiSceneLite::instance() { return Engine::Runtime::Get().Service<State>().instance.get(); }

void MultiSceneLite::Awake() { Engine::Runtime::Get().Service<State>().instance = Engine::Ref<MultiSceneLite>(this); }

// A scene without sub-scenes of its own has nothing to load: its sequence
// is over as soon as it starts.
void MultiSceneLite::Start() { LoadHasFinished = true; }

}  // namespace Zorvik
