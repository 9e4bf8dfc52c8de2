/*
 * Adds a screen fader at start and fades the view in once there is a local avatar and a current
 * experience. ObjectSync handlers choose the route: a complete Ready and Loaded pair takes the
 * normal one, while an offline account or a database that failed to open takes the failed one.
 * Both run FadeInWhenReady and end in FadeIn, which works on the fader made in Start.
 */
#include "startup/InitialFadeIn.h"

#include "backend/Account.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/ObjectSync.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "storage/Database.h"
#include "xr/fade/FadeParams.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::InitialFadeIn, "Zorvik.InitialFadeIn");

namespace Zorvik {

namespace {
// Gives null both without a library and without a current experience, so callers need only one
// test.
Experience* CurrentExperience() {
    if (!ExperienceLibrary::exists()) return nullptr;
    return ExperienceLibrary::instance()->currentExperience.get();
}
}  // namespace

void InitialFadeIn::OnOffline(const std::shared_ptr<Account::Offline>& value) {
    if (value) OnFailed("On Failed - account offline hit.");
}

void InitialFadeIn::OnDbFailed(const std::shared_ptr<Database::OpenFailed>& value) {
    if (value) OnFailed("On Failed - dbFailed hit.");
}

void InitialFadeIn::Start() {
    Engine::Debug::Log("InitialFadeIn created");
    // Created before the subscriptions, because the handlers lead to coroutines that use it.
    fader = ScreenFade::Add(std::make_shared<Fader>(1.0f));
    // Set before subscribing, because OnReadyAndLoaded ignores calls while it is false; a call
    // made during Subscribe would be lost.
    m_pairSubscribed = true;
    ObjectSync::Subscribe(MakeHandler(this, &InitialFadeIn::OnReadyAndLoaded));
    ObjectSync::Subscribe(MakeHandler(this, &InitialFadeIn::OnOffline));
    ObjectSync::Subscribe(MakeHandler(this, &InitialFadeIn::OnDbFailed));
    m_subscribed = true;
}

void InitialFadeIn::OnDestroy() {
    // The pair has its own flag because OnReadyAndLoaded ends that subscription itself, possibly
    // long before the object is destroyed.
    if (m_pairSubscribed) {
        m_pairSubscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &InitialFadeIn::OnReadyAndLoaded));
    }
    if (!m_subscribed) return;
    m_subscribed = false;
    ObjectSync::UnSubscribe(MakeHandler(this, &InitialFadeIn::OnOffline));
    ObjectSync::UnSubscribe(MakeHandler(this, &InitialFadeIn::OnDbFailed));
}

void InitialFadeIn::OnReadyAndLoaded(const std::shared_ptr<Features::Ready>& ready,
                                     const std::shared_ptr<Profile::Loaded>& loaded) {
    if (!ready || !loaded || !m_pairSubscribed) return;
    // Cleared before the fade starts, so a further Ready or Loaded value cannot start it again.
    m_pairSubscribed = false;
    ObjectSync::UnSubscribe(MakeHandler(this, &InitialFadeIn::OnReadyAndLoaded));
    OnStart();
}

void InitialFadeIn::OnStart() { StartCoroutine(FadeInWhenReady(false)); }

void InitialFadeIn::OnFailed(const char* line) {
    Engine::Debug::Log(line);
    // Done before the wait begins, as on this route the avatar may never come.
    NetBehaviourAvatar::ForceSyncCameraForMissingAvatar();
    StartCoroutine(FadeInWhenReady(true));
}

Engine::Coroutine InitialFadeIn::FadeInWhenReady(bool hasFailed) {
    Engine::Debug::Log("InitialFadeIn waiting");
    double elapsed = 0;
    while (!NetBehaviourAvatar::localInstance() || !CurrentExperience()) {
        // Unscaled time keeps the timeout running even when the game's time scale is zero.
        elapsed += Engine::Time::unscaledDeltaTime();
        if (elapsed > AVATAR_TIMEOUT_S) {
            Engine::Debug::LogError("Timed out waiting for avatar to exist - fade in anyway");
            NetBehaviourAvatar::ForceSyncCameraForMissingAvatar();
            break;
        }
        co_await Engine::NextFrame();
    }
    if (!hasFailed) {
        co_await FadeIn();
        co_return;
    }
    Engine::Debug::Log("Fade in When Ready Has Failed = true");
    // After a timeout the experience can still be missing; this route then waits for it without a
    // limit, so that FadeIn can use its fade settings.
    Engine::WaitUntil current([] { return CurrentExperience() != nullptr; });
    co_await current;
    co_await Engine::WaitForSecondsRealtime(FAILED_DELAY_S);
    co_await FadeIn();
}

Engine::Coroutine InitialFadeIn::FadeIn() {
    FadeParams params;
    // After a timeout on the normal route there may be no experience yet; the fade then runs with
    // the defaults of FadeParams.
    if (Experience* experience = CurrentExperience()) {
        params.visualFade0 = experience->visualFade0;
        params.visualFade1 = experience->visualFade1;
        params.audioFade0 = experience->audioFade0;
        params.audioFade1 = experience->audioFade1;
        params.time = experience->fadeTime;
    }
    Engine::Debug::Log("InitialFadeIn starting");
    co_await ScreenFade::FadeIn(fader, params);
    Engine::Debug::Log("InitialFadeIn finished");
}

}  // namespace Zorvik
