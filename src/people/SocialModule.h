#pragma once
// A seam for a platform's social-presence service: once onboarding is
// complete the module picks a provider and tells it where the user is (the
// experience), in which session and whether as host, and when the user
// leaves a session. This build has only the provider that does nothing; the
// module still runs its whole flow. Every line it logs starts with
// "=== SOCIAL === ". Main thread only.

#include <exception>
#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class NetSession;
struct PostLoadExperience;

class SocialProvider : public Engine::Behaviour {
public:
    // The user is now in this experience (id in lower case).
    virtual void AnnounceDestination(const std::string& experienceID) = 0;
    virtual void AnnounceSession(bool asHost) = 0;
    virtual void LeaveSession() = 0;
    virtual void CheckDeeplink() = 0;
    virtual bool InSocialSession() = 0;
};

class NullSocialProvider : public SocialProvider {
public:
    void AnnounceDestination(const std::string&) override {}
    void AnnounceSession(bool) override {}
    void LeaveSession() override {}
    void CheckDeeplink() override {}
    bool InSocialSession() override { return false; }
};

class SocialModule : public Singleton<SocialModule> {
public:
    Engine::Ref<SocialProvider> provider;

    bool InSocialSession() const;
    static void Log(const std::string& message);
    static void LogError(const std::string& message);
    static void LogError(const std::exception& error) { LogError(std::string(error.what())); }

    // Handlers this build does not register (a real provider's).
    void OnExperienceLibraryLoaded();
    void OnSessionChanged();

protected:
    void Start() override;
    void Teardown() override;

private:
    Engine::Coroutine StartTask();
    Engine::Coroutine FirstAnnounce();
    void AnnounceCurrentSession();
    void OnHostChanged(NetSession* session, std::int32_t oldHostIndex, std::int32_t newHostIndex, bool oldHostHasLeft);
    void OnBecomeHost(NetSession* session, std::int32_t oldHostIndex, std::int32_t newHostIndex, bool oldHostHasLeft);
    void OnJoinedSession(NetSession* session);
    void OnLeaveSession(NetSession* session);
    void OnPostLoadExperience(const void* sender, PostLoadExperience& loaded);

    bool m_registered = false;
};

}  // namespace Zorvik
