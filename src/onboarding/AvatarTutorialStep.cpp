/*
 * Runs at most one avatar tutorial, chosen by the flags in the user's profile, and waits for it
 * before relay traffic is enabled and the step ends.
 */
#include "onboarding/AvatarTutorialStep.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarRezFx.h"
#include "backend/Profile.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/transport/RelayNode.h"
#include "onboarding/EditAvatarTutorial.h"
#include "onboarding/ExistingToAvatar2Tutorial.h"

namespace Zorvik {

namespace {

// Without a profile no flag counts as set, so Execute then runs the edit-avatar tutorial.
bool Has(const char* flag) { return Profile::exists() && Profile::instance()->HasCompleted(flag); }

}  // namespace

Engine::Coroutine AvatarTutorialStep::Execute() {
    if (!Has(EditAvatarTutorial::COMPLETED_KEY)) {
        auto tutorial = Tutorial::CreateAndRun<EditAvatarTutorial>();
        co_await tutorial;
        RelayNode::EnableRelayTraffic();
        End();
        co_return;
    }
    if (!Has(ChangeClothes::COMPLETED_KEY)) {
        auto tutorial = Tutorial::CreateAndRun<ExistingToAvatar2Tutorial>();
        co_await tutorial;
    }
    RelayNode::EnableRelayTraffic();
    // Reached also when both flags are set; without a local avatar there is nothing to show.
    if (NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance())
        if (AvatarRezFx* fx = avatar->gameObject()->GetComponentInChildren<AvatarRezFx>(true)) fx->SetForceInvisibleOff();
    End();
}

}  // namespace Zorvik
