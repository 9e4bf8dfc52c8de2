#include "foundation/FoundationComponents.h"

#include "foundation/BackgroundTasks.h"
#include "foundation/BoundsExpander.h"
#include "foundation/BuildInfo.h"
#include "foundation/CrossSceneObject.h"
#include "foundation/DisableAfterDuration.h"
#include "foundation/SceneObjectPool.h"
#include "foundation/TextureLoader.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/ik/IkComponents.h"
#include "platform/video/VideoComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_FOUNDATION_COMPONENTS(X) \
    X(Zorvik::BackgroundTasks)          \
    X(Zorvik::BoundsExpander)           \
    X(Zorvik::BuildInfo)                \
    X(Zorvik::CrossSceneObject)         \
    X(Zorvik::DisableAfterDuration)     \
    X(Zorvik::SceneObjectPool)          \
    X(Zorvik::TextureLoader)

ZORVIK_FOUNDATION_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

void RegisterFoundationComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        Engine::RegisterRenderComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterUiComponents();
        Engine::RegisterAudioComponents();
        Engine::RegisterAnimationComponents();
        Engine::RegisterIkComponents();
        Engine::RegisterVideoComponents();
        ZORVIK_FOUNDATION_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
