#include "platform/animation/AnimationComponents.h"

#include "platform/animation/AnimationEventPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/animation/NavMeshAgent.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/animation/TimelineAsset.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ComponentRegistry.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_ANIMATION_COMPONENTS(X) \
    X(Engine::Animator)                \
    X(Engine::PlayableDirector)        \
    X(Engine::ParticleSystem)          \
    X(Engine::AnimationEventPlayer)    \
    X(Engine::NavMeshAgent)

ZORVIK_ANIMATION_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

namespace {
bool IsTimeline(std::string_view ext) { return ext == ".playable"; }
std::shared_ptr<Asset> LoadTimeline(const ResourceFile& file) {
    return TimelineAsset::FromJson(file.name, file.contents);
}
}  // namespace

void RegisterAnimationComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_ANIMATION_COMPONENTS(ZORVIK_CALL_COMPONENT)
        Resources::RegisterKind(ResourceKind{"TimelineAsset", -10, &IsTimeline, &LoadTimeline});
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
