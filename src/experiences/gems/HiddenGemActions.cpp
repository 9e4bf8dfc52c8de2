/*
 * Carries out the action lists of a found gem. The two runners are coroutines that own copies of
 * their lists, walk them in order and pause after an entry by its postDelay. Internal entries go
 * through Run, which tests each flag together with the reference it needs and skips a part whose
 * reference is not set.
 */
#include "experiences/gems/HiddenGemActions.h"

#include "platform/engine/Transform.h"
#include "ui/panes/Notifications.h"

namespace Zorvik {

void HiddenGemActions::Run(InternalAction& a) {
    if ((a.action & PlaySound) && a.audioAction.audio) {
        a.audioAction.audio->clip = a.audioAction.audioClip;
        a.audioAction.audio->Play();
    }
    if ((a.action & PlayParticles) && a.particleAction.particles) a.particleAction.particles->Play();
    if ((a.action & PlayAnimation) && a.animAction.animator) {
        Engine::Animator& animator = *a.animAction.animator;
        a.animAction.animHash = Engine::Animator::StringToHash(a.animAction.animationName);
        const int layer = animator.GetLayerIndex(a.animAction.animationLayer);
        animator.SetLayerWeight(layer, 1.0f);
        animator.Play(a.animAction.animHash, layer, 0.0f);
    }
    if ((a.action & ObjectSwap) && a.objectAction.objectOne) {
        Engine::GameObject* one = a.objectAction.objectOne.get();
        if (Engine::GameObject* two = a.objectAction.objectTwo.get()) {
            // objectOne takes over only the position of objectTwo, not its rotation; without
            // objectTwo it appears where it stands.
            two->SetActive(false);
            one->transform()->SetPosition(two->transform()->position());
        }
        one->SetActive(true);
    }
}

Engine::Coroutine HiddenGemActions::RunInternal(std::vector<InternalAction> actions) {
    for (InternalAction& a : actions) {
        Run(a);
        if (a.postDelay > 0) co_await Engine::WaitForSeconds(a.postDelay);
    }
}

Engine::Coroutine HiddenGemActions::RunExternal(std::vector<ExternalAction> actions, ExternalActionTriggered trigger) {
    for (const ExternalAction& a : actions) {
        // Entries of the other trigger are passed over with their delay, while a matching entry
        // without the Notification flag still waits.
        if (a.triggered != trigger) continue;
        if ((a.actions & Notification) && Notifications::exists())
            Notifications::instance()->Show(a.notificationAction.message);
        if (a.postDelay > 0) co_await Engine::WaitForSeconds(a.postDelay);
    }
}

}  // namespace Zorvik
