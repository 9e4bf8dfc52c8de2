/*
 * Turns session and experience events into calls on the current provider. Start launches
 * StartTask, which waits for onboarding, creates the provider and then subscribes, so the
 * subscribed handlers find a provider in place. FirstAnnounce covers the session that already
 * exists by then, once networking and the welcome cast are done. Teardown undoes the subscriptions
 * if they were made.
 */
#include "people/SocialModule.h"

#include <algorithm>
#include <cctype>

#include "facts/ExperienceLoadEvents.h"
#include "facts/OnboardingState.h"
#include "facts/PeopleSources.h"
#include "foundation/EventHandlers.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SocialModule, "Zorvik.SocialModule");
ZORVIK_REGISTER_COMPONENT(Zorvik::NullSocialProvider, "Zorvik.NullSocialProvider");

namespace Zorvik {

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes. "Ab-C1" becomes "ab-c1".
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// Before StartTask has set a provider the answer is false.
bool SocialModule::InSocialSession() const { return provider && provider->InSocialSession(); }

void SocialModule::Log(const std::string& message) { Engine::Debug::Log("=== SOCIAL === " + message); }

void SocialModule::LogError(const std::string& message) { Engine::Debug::LogError("=== SOCIAL === " + message); }

void SocialModule::OnExperienceLibraryLoaded() {
    Log("Experience library loaded, checking for deep links");
    if (provider) provider->CheckDeeplink();
}

void SocialModule::OnSessionChanged() {
    const bool host = ExperienceSession::GetIsHost();
    Log(std::string("Session changed, announcing session - host: ") + (host ? "True" : "False") + ".");
    if (provider) provider->AnnounceSession(host);
}

void SocialModule::Start() { StartCoroutine(StartTask()); }

Engine::Coroutine SocialModule::StartTask() {
    auto onboarded = Engine::WaitUntil([] { return OnboardingFacts::Completed(); });
    co_await onboarded;
    // Set before the handlers are added below; an event arriving without a provider would be
    // dropped by their null tests.
    provider = Engine::Ref<SocialProvider>(gameObject()->AddComponent<NullSocialProvider>());

    auto& events = NetSession::AllSessions();
    events.OnHostChanged.Add(MakeHandler(this, &SocialModule::OnHostChanged));
    events.OnBecomeHost.Add(MakeHandler(this, &SocialModule::OnBecomeHost));
    events.OnJoinedSession.Add(MakeHandler(this, &SocialModule::OnJoinedSession));
    events.OnLeaveSession.Add(MakeHandler(this, &SocialModule::OnLeaveSession));
    EventHandlers::Add(MakeHandler(this, &SocialModule::OnPostLoadExperience));
    // Tells Teardown that there is something to remove. If the module goes away while still
    // waiting for onboarding, the flag is false and removal is skipped.
    m_registered = true;

    StartCoroutine(FirstAnnounce());
}

Engine::Coroutine SocialModule::FirstAnnounce() {
    auto ready = Engine::WaitUntil([] {
        // exists() comes first because instance() is used right after it.
        return NetObjects::exists() && NetObjects::instance()->Initialised && PeopleSources::CastHasPlayed();
    });
    co_await ready;
    Log("NetObjects initialised and welcome message has finished. Allowing session announce.");
    // Only a host announces here; a user who joins another's session is announced through
    // OnJoinedSession.
    if (ExperienceSession::GetIsHost()) {
        if (provider) provider->AnnounceSession(true);
    } else {
        Log("Tried to announce initial session but we aren't the host.");
    }
}

void SocialModule::AnnounceCurrentSession() {
    // The role is read at the moment of the call and not taken from the event's arguments, so the
    // three handlers that call this report it the same way.
    if (provider) provider->AnnounceSession(ExperienceSession::GetIsHost());
}

void SocialModule::OnHostChanged(NetSession*, std::int32_t, std::int32_t, bool) {
    Log("NetSession_OnHostChanged");
    AnnounceCurrentSession();
}

void SocialModule::OnBecomeHost(NetSession*, std::int32_t, std::int32_t, bool) {
    Log("NetSession_OnBecomeHost");
    AnnounceCurrentSession();
}

void SocialModule::OnJoinedSession(NetSession*) {
    Log("NetSession_OnJoinedSession");
    AnnounceCurrentSession();
}

void SocialModule::OnLeaveSession(NetSession*) {
    Log("NetSession_OnLeaveSession");
    if (provider) provider->LeaveSession();
}

void SocialModule::OnPostLoadExperience(const void*, PostLoadExperience& loaded) {
    // An event without an experience yields an empty id, which is still announced as the
    // destination.
    const std::string id = loaded.experience ? loaded.experienceID : std::string();
    Log("Experience " + id + " loaded, announcing destination.");
    if (provider) provider->AnnounceDestination(Lower(id));
}

void SocialModule::Teardown() {
    if (m_registered) {
        m_registered = false;
        auto& events = NetSession::AllSessions();
        // Removal builds new handlers from the same object and method, so this list must mirror
        // the one in StartTask. A handler left behind would refer to a module that is gone.
        events.OnHostChanged.Remove(MakeHandler(this, &SocialModule::OnHostChanged));
        events.OnBecomeHost.Remove(MakeHandler(this, &SocialModule::OnBecomeHost));
        events.OnJoinedSession.Remove(MakeHandler(this, &SocialModule::OnJoinedSession));
        events.OnLeaveSession.Remove(MakeHandler(this, &SocialModule::OnLeaveSession));
        EventHandlers::Remove(MakeHandler(this, &SocialModule::OnPostLoadExperience));
    }
    Singleton<SocialModule>::Teardown();
}

}  // namespace Zorvik
