/*
 * Plays the clips of the scene's synchronised animators on demand. CollectAnimators fills two
 * parallel lists, the animators and their clip names, in which one number stands for the same
 * animator; playing and stopping take that number. Collecting appends, so ClearLists must come
 * before a second collection or the numbers of the two lists no longer match.
 */
#include "devtools/AnimationAuditionTool.h"

#include "experiences/AnimationSync.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimationAuditionTool, "Zorvik.AnimationAuditionTool",
                          Engine::Field("animationToTestName", &Zorvik::AnimationAuditionTool::animationToTestName),
                          Engine::Field("AnimatorNumberToUse", &Zorvik::AnimationAuditionTool::AnimatorNumberToUse));

namespace Zorvik {

void AnimationAuditionTool::ToggleAnimationSyncControl(bool disabled) {
    // Reaches only the components found at this moment; one created later keeps its own state.
    for (AnimationSync* sync : Engine::Object::FindObjectsOfType<AnimationSync>()) sync->SetEnabled(!disabled);
    animSyncScriptsDisabled = disabled;
}

void AnimationAuditionTool::ClearLists() {
    listOfAnimators.clear();
    listOfListOfAnimationNames.clear();
}

void AnimationAuditionTool::CollectAnimators() {
    for (Engine::Animator* animator : Engine::Object::FindObjectsOfType<Engine::Animator>())
        if (animator->GetComponent<AnimationSync>()) listOfAnimators.emplace_back(animator);
    // The name lists must all exist before the next loop, since GetAnimatorClipNames writes by
    // index and returns without a word when its place is missing.
    for (std::size_t i = 0; i < listOfAnimators.size(); ++i) listOfListOfAnimationNames.emplace_back();
    for (std::size_t i = 0; i < listOfAnimators.size(); ++i) GetAnimatorClipNames(static_cast<int>(i));
}

Engine::Animator* AnimationAuditionTool::AnimatorAt(int number) const {
    if (number < 0 || number >= static_cast<int>(listOfAnimators.size()) || !listOfAnimators[number]) {
        Engine::Debug::LogError("AnimationAuditionTool: no animator number " + std::to_string(number));
        return nullptr;
    }
    return listOfAnimators[static_cast<std::size_t>(number)].get();
}

void AnimationAuditionTool::GetAnimatorClipNames(int listNumberToUse) {
    Engine::Animator* animator = AnimatorAt(listNumberToUse);
    if (!animator || listNumberToUse >= static_cast<int>(listOfListOfAnimationNames.size())) return;
    auto& names = listOfListOfAnimationNames[static_cast<std::size_t>(listNumberToUse)].listOfAnimationNames;
    for (const auto& clip : animator->animationClips()) names.push_back(clip.name);
}

void AnimationAuditionTool::PlayAnimation(int animatorNumToUse, const std::string& animName) {
    Engine::Animator* animator = AnimatorAt(animatorNumToUse);
    if (!animator) return;
    animator->speed = 0;
    animator->Play(animName, 0, 0);
    // Also undoes the speed 0 that StopAnimation leaves behind; without it a clip played after a
    // stop would stand still.
    animator->speed = 1;
    currentlyAnimatedObject = Engine::Ref<Engine::GameObject>(animator->gameObject());
    currentlyPlayingAnimationName = animName;
}

void AnimationAuditionTool::StopAnimation(int animatorNumToUse) {
    Engine::Animator* animator = AnimatorAt(animatorNumToUse);
    if (!animator) return;
    // The animator is frozen, not reset: it holds its pose, and currentlyPlayingAnimationName
    // keeps the last name.
    animator->speed = 0;
    currentlyAnimatedObject = {};
}

}  // namespace Zorvik
