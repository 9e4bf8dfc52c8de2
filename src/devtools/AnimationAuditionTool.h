#pragma once
// Auditions the animations of the scene's synchronised animators for
// developers: collects every animator whose object carries an AnimationSync
// with the clip names of its controller, plays or stops one of them, and
// can switch the AnimationSync components off so that they do not fight
// the audition.

#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/animation/Animator.h"

namespace Zorvik {

class AnimationAuditionTool : public BaseComponent {
public:
    struct AnimStateNames {
        std::vector<std::string> listOfAnimationNames;
    };

    std::vector<Engine::Ref<Engine::Animator>> listOfAnimators;
    std::vector<AnimStateNames> listOfListOfAnimationNames;
    Engine::Ref<Engine::GameObject> currentlyAnimatedObject;
    bool animSyncScriptsDisabled = true;
    // Inputs of developer controls.
    std::string currentlyPlayingAnimationName;
    float currentlyPlayingAnimationTime = 0;
    std::string animationToTestName;
    int AnimatorNumberToUse = 0;

    void ToggleAnimationSyncControl(bool disabled);
    void ClearLists();
    void CollectAnimators();
    void GetAnimatorClipNames(int listNumberToUse);
    void PlayAnimation(int animatorNumToUse, const std::string& animName);
    void StopAnimation(int animatorNumToUse);

private:
    // The animator at that place of the list, or null (logged) for a number
    // outside it or a destroyed one.
    Engine::Animator* AnimatorAt(int number) const;
};

}  // namespace Zorvik
