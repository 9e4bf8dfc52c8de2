/*
 * Shows the video welcome screen and waits for the answer, using one profile flag both to decide
 * whether it is due and to notice the reply. The step ends early when onboarding is unfinished,
 * the player feature is off, the flag is already set, or the profile or template is missing.
 */
#include "onboarding/VideoWelcomeStep.h"

#include "backend/Profile.h"
#include "foundation/SceneObjectExt.h"
#include "media/MovieStreams.h"
#include "onboarding/Onboarding.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "xr/head/Head.h"

namespace Zorvik {

Engine::Coroutine VideoWelcomeStep::Execute() {
    if (!Onboarding::IsCompleted()) {
        End();
        co_return;
    }
    if (!MovieStreams::PlayerFeatureEnabled()) {
        Engine::Debug::Log(
            "***********************************   VideoWelcomeStep - FEATURE NOT ENABLED    **********************");
        End();
        co_return;
    }
    Engine::Debug::Log("VideoWelcomeStep.Execute FEATURE IS ENABLED");
    Profile* profile = Profile::exists() ? Profile::instance() : nullptr;
    const bool due = MovieStreams::AlwaysDoWelcomes || !profile || !profile->HasCompleted(MovieStreams::Prefkey_VideoFeatureInvite);
    // Without a profile the invitation counts as due, but the step still ends, because the answer
    // is read from a profile flag.
    if (!due || !profile) {
        End();
        co_return;
    }
    // Must come before the wait below: with AlwaysDoWelcomes the flag may still be set from an
    // earlier answer, and the wait would end at once.
    profile->RemoveCompleted(MovieStreams::Prefkey_VideoFeatureInvite);
    auto screen = Engine::Resources::Load<Engine::Template>("UI/MoviePlayerWelcomeScreen");
    co_await Engine::NextFrame();
    if (!screen) {
        Engine::Debug::LogError("VideoWelcomeStep: no MoviePlayerWelcomeScreen");
        End();
        co_return;
    }
    Engine::Transform* body = Head::exists() ? Head::instance()->Body() : nullptr;
    Engine::Ref<Engine::GameObject> clone(Engine::Instantiate(screen, body));
    if (Engine::GameObject* c = clone.get()) {
        c->SetName("MoviePlayerWelcomeScreen");
        c->SetActive(true);
    }
    Engine::Debug::Log("VideoWelcomeStep.Execute - Waiting for user response");
    co_await Engine::WaitUntil([] {
        return Profile::exists() && Profile::instance()->HasCompleted(MovieStreams::Prefkey_VideoFeatureInvite);
    });
    // The reference is read again because the screen may have been destroyed during the wait.
    if (Engine::GameObject* c = clone.get()) {
        c->SetActive(false);
        SceneObjectExt::Destroy(c);
    }
    End();
}

}  // namespace Zorvik
