#pragma once
// Ties the loaded experience (the place) to the active session. A member
// always shows the host's experience: switching session means loading that
// session's experience, and the object layer changes session at the
// experience switchover, when the old place is gone and the new one is about
// to appear. Also the questions asked all the time: host, alone, spectator,
// and the session payload.
//
// The component sits on the experience registry's object; reach it through
// ExperienceSession::Instance(). The static queries work without it.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/EventArgs.h"
#include "foundation/GuidData.h"
#include "foundation/BaseComponent.h"
#include "backend/Subdomain.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/transport/NetValue.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Runtime;
class Transform;
}  // namespace Engine

namespace Zorvik {

class NetSession;

class ExperienceSession : public BaseComponent {
public:
    enum class SwitchSessionResult { Success = 0, HostWentToCustomisation = 1 };

    // The avatar customisation place: a session whose host is there cannot be
    // joined or followed.
    static constexpr const char* kCustomisationID = "Customisation";

    // Sent after each experience load; the camera rig places the user from it.
    struct JoinedSession : EventArgs {
        bool m_is_spectator = false;
        Engine::Ref<Engine::Transform> m_spectate_location;  // none: no place
    };

    // A payload key that is not there (GetFromPayload).
    class PayloadKeyMissing : public std::runtime_error {
    public:
        explicit PayloadKeyMissing(const std::string& key)
            : std::runtime_error("Session payload has no entry \"" + key + "\""), m_key(key) {}
        const std::string& key() const noexcept { return m_key; }

    private:
        std::string m_key;
    };

    // The welcome cast as the sessions see it.
    struct Cast {
        bool isPlaying = false;
        // The user skips the cast.
        bool skipping = false;
        // The cast's loader itself loads a destination of the cast.
        bool loadingFromCast = false;
        // Where a viewer is placed in the current experience of the cast, or null.
        Engine::GameObject* spawnPosition = nullptr;
    };
    // Installed by the cast's loader while it exists; none (or no answer): no cast.
    using CastSource = std::function<std::optional<Cast>()>;

    // Per-runtime class-wide state.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        bool OverrideExperience = false;
        CastSource castSource;
        // The own local session, kept joined while a playback took the
        // object layer to the recorded session (WaitingOwnSession).
        std::weak_ptr<NetSession> keptOwnSession;
    };

    static void SetCastSource(CastSource source);

    // The component on the experience registry's object, or null.
    static ExperienceSession* Instance();

    // --- static queries over the object layer's state ---
    static bool InNetSession();
    static bool GetIsHost();
    static bool GetIsSpectator();
    static bool GetIsAlone();
    static bool GetIsSpectatingOpenSession();
    static int UsersInSession();
    // This client's own local session while it waits for the client to come
    // back: a playback took the object layer to the recorded session and
    // kept the own session joined, the client still its member (and host).
    // Null otherwise.
    static NetSession* WaitingOwnSession();
    // Sets or adds the entry in the active session's payload; false when
    // there is no active session.
    static bool AddToPayload(const std::string& key, NetValue value);
    // The entry; throws PayloadKeyMissing for a key that is not there (and
    // when there is no active session).
    static NetValue GetFromPayload(const std::string& key);
    static void SetOverride(bool over);
    static bool OverrideExperience();

    // --- switching ---
    // With a session: load its experience and attach to it at the
    // switchover. Without (null): load the default experience forced, and at
    // its switchover attach to a new local session accepting joins. A
    // playback takes the client out of its own local session without
    // leaving it (the own member stays, under its client id), so the switch
    // back attaches to it as its host again.
    SwitchSessionResult SwitchActiveSession(NetSession* session, std::function<void()> postLoad,
                                            const std::string& experienceID = {},
                                            std::function<void()> failedValidation = {});
    // Used by the playback of recorded sessions.
    void SwitchActiveSession(const std::string& experienceID, const GuidData& sessionID, bool skipFade);

    // Session to switch to at the next switchover; {0,0}: a new local session.
    std::optional<GuidData> nextSessionID;
    Engine::Vector3 specOffset{0.0f, 1.25f, 0.0f};

    // Event handlers (public for the event bus and tests).
    void OnExperienceSwitchover(const void* sender, ExperienceCatalogue::Switchover& e);
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);
    void OnSubdomainChanged(const std::shared_ptr<Subdomain::Changed>& changed);
    void ClientSwitchSession();
    // Following the host (each frame).
    void ClientUpdate();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct FollowTarget {
        GuidData session;
        std::string experienceID;
        bool operator==(const FollowTarget&) const = default;
    };
    bool m_subscribed = false;
    std::optional<FollowTarget> m_refusedFollow;
};

}  // namespace Zorvik
