/*
 * Keeps the object layer's session in step with the loaded experience. A switch request stores a
 * target in nextSessionID and starts a load; the switchover event then moves the object layer to
 * that session, and the loaded event places a spectator and sends JoinedSession. Each frame, a
 * client that isn't the host compares the active session's experience with its own and loads it if
 * they differ. A refused load clears the stored target, and a refused follow is remembered. The
 * override flag, the cast source and the own session kept through a playback are shared
 * class-wide.
 */
#include "net/sessions/ExperienceSession.h"

#include <exception>

#include "avatar/live/AvatarSpawner.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/sessions/SessionRecorder.h"
#include "net/sessions/SessionUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/RichTextParser.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExperienceSession, "Zorvik.ExperienceSession");

namespace Zorvik {

namespace {

// The state hangs on the current runtime, not on a component, so the static functions work while
// no component exists.
ExperienceSession::ClassState& ClassOf() { return Engine::Runtime::Get().Service<ExperienceSession::ClassState>(); }

NetObjects* Layer() { return NetObjects::exists() ? NetObjects::instance() : nullptr; }

std::string Text(const NetString& s) { return s ? *s : std::string(); }

// A session without an id yields a default GuidData, the same value nextSessionID uses to ask for
// a new local session.
GuidData IdOf(const NetSession& session) {
    return session.info.m_sessionID ? session.info.m_sessionID->GetValues() : GuidData{};
}

bool IsNullId(const GuidData& id) { return id == GuidData{}; }

// Matches by id value and passes over empty entries and sessions without an id. The pointer is
// borrowed from the session list, so it must not be kept.
NetSession* FindSession(const GuidData& id) {
    for (const auto& s : NetSessions::AllSessions())
        if (s && s->info.m_sessionID && s->info.m_sessionID->GetValues() == id) return s.get();
    return nullptr;
}

// Empty both when no source is installed and when the installed source has no answer; callers need
// not tell the two apart.
std::optional<ExperienceSession::Cast> CastNow() {
    const auto& source = ClassOf().castSource;
    return source ? source() : std::nullopt;
}

}  // namespace

// Looked up anew on each call, so a catalogue that is replaced or gone never leaves a stale
// pointer here.
ExperienceSession* ExperienceSession::Instance() {
    const auto catalogue = ExperienceCatalogue::Installed();
    Engine::GameObject* home = catalogue ? catalogue->Home() : nullptr;
    return home ? home->GetComponent<ExperienceSession>() : nullptr;
}

void ExperienceSession::SetCastSource(CastSource source) { ClassOf().castSource = std::move(source); }

// --- queries ---

bool ExperienceSession::InNetSession() { return NetObjects::ActiveSession() != nullptr; }

// A client with no layer or no attached session counts as its own host. Otherwise the indices
// decide: with own index 0, a host index of 0 gives true, and a host index of 2 gives false.
bool ExperienceSession::GetIsHost() {
    NetObjects* layer = Layer();
    if (!layer) return true;
    NetSession* session = layer->Session();
    if (!session) return true;
    return session->info.m_hostClientIndex == layer->m_myClientIndex;
}

bool ExperienceSession::GetIsSpectator() {
    NetObjects* layer = Layer();
    if (!layer) return false;
    NetSession* active = NetObjects::ActiveSession();
    if (!active) return false;
    if (layer->IsSpectator()) return true;
    // A negative index means this client is not among the members. That alone doesn't make a
    // spectator; a recording must be playing too.
    return active->FindClientIndex(MyClientID()) < 0 && SessionRecorder::Playing();
}

bool ExperienceSession::GetIsAlone() {
    // Ruled out first, because a spectator watching a session with a single member would otherwise
    // count as alone.
    if (GetIsSpectator()) return false;
    NetSession* active = NetObjects::ActiveSession();
    return active && active->GetMemberCount() == 1;
}

bool ExperienceSession::GetIsSpectatingOpenSession() {
    if (!GetIsSpectator()) return false;
    NetSession* active = NetObjects::ActiveSession();
    return active && active->IsOpenSpectate();
}

int ExperienceSession::UsersInSession() {
    NetSession* active = NetObjects::ActiveSession();
    return active ? active->GetMemberCount() : 0;
}

// The kept session only counts while it is still the local session, still joined and still has
// this client as a member. Once the object layer is attached to it again it no longer waits, and
// the result is null. The shared pointer taken here ends on return, so the result doesn't keep the
// session alive.
NetSession* ExperienceSession::WaitingOwnSession() {
    const std::shared_ptr<NetSession> kept = ClassOf().keptOwnSession.lock();
    if (!kept || kept.get() != NetSessions::LocalSession() || !kept->IsJoined() || !kept->GetMember(MyClientID()))
        return nullptr;
    NetObjects* layer = Layer();
    return layer && layer->Session() == kept.get() ? nullptr : kept.get();
}

bool ExperienceSession::AddToPayload(const std::string& key, NetValue value) {
    NetSession* active = NetObjects::ActiveSession();
    if (!active) {
        Engine::Debug::LogWarning("ExperienceSession.AddToPayload without an active session: " + key);
        return false;
    }
    active->info.m_payload[key] = std::move(value);
    return true;
}

NetValue ExperienceSession::GetFromPayload(const std::string& key) {
    NetSession* active = NetObjects::ActiveSession();
    if (!active) throw PayloadKeyMissing(key);
    // find, not operator[], so that asking for an absent key doesn't add an empty entry to the
    // payload.
    const auto it = active->info.m_payload.find(key);
    if (it == active->info.m_payload.end()) throw PayloadKeyMissing(key);
    return it->second;
}

void ExperienceSession::SetOverride(bool over) { ClassOf().OverrideExperience = over; }

bool ExperienceSession::OverrideExperience() { return ClassOf().OverrideExperience; }

// --- switching ---

ExperienceSession::SwitchSessionResult ExperienceSession::SwitchActiveSession(NetSession* session,
                                                                              std::function<void()> postLoad,
                                                                              const std::string& experienceID,
                                                                              std::function<void()> failedValidation) {
    // Has to come before DefaultExperienceID() is read in the branch without a session. An empty
    // ID leaves the present override as it is.
    if (!experienceID.empty()) ExperienceCatalogue::SetDefaultExperienceIDOverride(experienceID);
    const auto library = ExperienceCatalogue::Installed();
    if (session) {
        const std::string id = Text(session->info.extra.experienceID);
        // Returns before a target is stored, so a later switchover finds nothing to do for this
        // request.
        if (id == kCustomisationID) return SwitchSessionResult::HostWentToCustomisation;
        nextSessionID = IdOf(*session);
        // With the override on, no load starts here, yet the target stays stored: the next
        // switchover, whatever load causes it, attaches to it.
        if (!OverrideExperience()) {
            Engine::Debug::Log("ExperienceSession loading experience " + id + " on join");
            // A refused load has no switchover: the request must not wait
            // for some later, unrelated load.
            if (!library || !library->Load(id, std::move(postLoad), false, false, std::move(failedValidation)))
                nextSessionID.reset();
        }
    } else {
        // A default GuidData is not the same as an empty optional: the first asks for a new local
        // session, the second means no switch is pending.
        nextSessionID = GuidData{};
        // Forced, since the session only changes at a switchover and so a load has to run.
        // failedValidation is not passed on in this branch.
        if (!library || !library->Load(ExperienceCatalogue::DefaultExperienceID(), std::move(postLoad), true, false, {}))
            nextSessionID.reset();
    }
    // Success says only that the host isn't in customisation. It is also returned after a refused
    // load, with the target cleared.
    return SwitchSessionResult::Success;
}

void ExperienceSession::SwitchActiveSession(const std::string& experienceID, const GuidData& sessionID, bool skipFade) {
    // Unlike the other overload, this one stores no target while the override is on.
    if (OverrideExperience()) return;
    nextSessionID = sessionID;
    const auto library = ExperienceCatalogue::Installed();
    if (!library || !library->Load(experienceID, {}, false, skipFade, {})) nextSessionID.reset();
}

// --- load events ---

void ExperienceSession::OnExperienceSwitchover(const void*, ExperienceCatalogue::Switchover&) {
    if (!NetObjects::ActiveSession()) {
        Engine::Debug::LogError("PostLoad experience happened without a NetObjects.ActiveSession");
        return;
    }
    // The switch comes first and the active session is fetched again afterwards, because the load
    // age belongs to the session attached by then, not to the one just left.
    if (nextSessionID) ClientSwitchSession();
    if (NetSession* active = NetObjects::ActiveSession())
        active->SetLoadAgeForExperience(active->info.extra.experienceStartTime);
}

// Detaches from the present session, settles the one kept through a playback, finds or creates the
// target, then attaches as spectator or member. The target is empty again on every way out, so one
// request causes one switch.
void ExperienceSession::ClientSwitchSession() {
    if (!nextSessionID) return;
    NetObjects* layer = Layer();
    if (!layer) {
        Engine::Debug::LogError("ClientSwitchSession without the object layer");
        nextSessionID.reset();
        return;
    }
    std::weak_ptr<NetSession>& keptSlot = ClassOf().keptOwnSession;
    // Locked before the slot can be overwritten below, so the previously kept session can still be
    // compared and left.
    const std::shared_ptr<NetSession> kept = keptSlot.lock();
    bool ownToPlayback = false;
    if (std::shared_ptr<NetSession> attached = layer->SessionPtr()) {
        // Already attached to the target: leaving and joining again would only tear down a working
        // session.
        if (IdOf(*attached) == *nextSessionID) {
            nextSessionID.reset();
            return;
        }
        Engine::Debug::Log("NetObject LeaveSession");
        layer->LeaveSession();
        // A recording is watched from the own session, not instead of it:
        // leaving it would take the own member out of it (its member stream
        // purges the leaver) and leave nobody to host it on the way back.
        ownToPlayback = attached.get() == NetSessions::LocalSession() && SessionRecorder::Playing();
        if (ownToPlayback)
            keptSlot = attached;
        else if (attached->IsJoined())
            attached->LeaveSession();
    }
    // The session kept through a playback is home again, or, when the client
    // goes anywhere else, left as any session is.
    if (kept && !ownToPlayback) {
        keptSlot.reset();
        // With session A kept, a target of A leaves it joined for the attach below, while a target
        // of B or a new local session has it left. The null check comes first so that a request
        // for a new session can't match a kept one that has no id.
        const bool home = !IsNullId(*nextSessionID) && IdOf(*kept) == *nextSessionID;
        if (!home && kept->IsJoined()) kept->LeaveSession();
    }
    // Created only now, after the old sessions are dealt with. Writing its id back lets the lookup
    // below find it like any other target.
    if (IsNullId(*nextSessionID)) {
        NetSession* local = NetSessions::CreateNewLocalSession({});
        local->info.m_isAcceptingJoins = true;
        nextSessionID = IdOf(*local);
    }
    NetSession* session = FindSession(*nextSessionID);
    if (!session) Engine::Debug::LogWarning("Switching session but session was null, assuming its spectate?");

    // A session this client watches is not one it is a member of: by the
    // host's permission, openly (nobody asked, nothing joined) or as a
    // recording played back, it attaches as its spectator, not as a member.
    const bool outsider = session && session->FindClientIndex(MyClientID()) < 0;
    // Watching by permission needs a joined session and open watching one that isn't, so these two
    // flags are never both true. All three flags are false for a null session, which then attaches
    // as spectator only if GetIsSpectator() says so.
    const bool permittedSpectator = outsider && session->m_privateSpectate && session->IsJoined();
    const bool openSpectator = outsider && !session->IsJoined() && session->IsOpenSpectate();
    // A recording's session is only ever watched.
    const bool playedBack = outsider && SessionRecorder::Playing();
    if (GetIsSpectator() || permittedSpectator || openSpectator || playedBack) {
        layer->JoinSession(session, NetObjects::JoinMode::Spectator);
    } else {
        // After a failed join the session is left as well, so the client doesn't stay a member of
        // something its object layer isn't attached to. The fallback is a fresh local session, and
        // the avatar is spawned in either case. Spectators never reach the spawn.
        if (!layer->JoinSession(session, NetObjects::JoinMode::Normal)) {
            if (session && session->IsJoined()) session->LeaveSession();
            Engine::Debug::LogError("ClientSwitchSession join failed - dropping back to local session");
            NetSession* local = NetSessions::CreateNewLocalSession({});
            local->info.m_isAcceptingJoins = true;
            if (!layer->JoinSession(local, NetObjects::JoinMode::Normal))
                Engine::Debug::LogError("Failed panic join of new LocalSession after failed ClientSwitchSession");
        }
        Engine::Debug::Log("NetObject JoinSession");
        Engine::Debug::Log("Do spawn player");
        if (AvatarSpawner* spawner = AvatarSpawner::instance()) spawner->SpawnPlayerAvatar();
    }
    nextSessionID.reset();
}

void ExperienceSession::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded& e) {
    const auto castNow = CastNow();
    const bool cast = castNow && castNow->isPlaying;
    // While the cast plays its position replaces the spectate point, even when it is null; the
    // error below is then logged.
    Engine::GameObject* place = cast ? castNow->spawnPosition : e.spectatePoint.get();
    JoinedSession joined;
    if (GetIsSpectator()) {
        joined.m_is_spectator = true;
        if (place) {
            Engine::Transform* at = place->transform();
            if (Head::exists()) {
                Head* head = Head::instance();
                Engine::Transform* body = head->Body();
                // The offset applies to cast positions only. With the default offset, a cast
                // position of (2, 0, 3) puts the body at (2, 1.25, 3), while a spectate point
                // there leaves it at (2, 0, 3).
                const Engine::Vector3 position = cast ? at->position() + specOffset : at->position();
                body->SetPositionAndRotation(position, at->rotation());
                Engine::Transform* own = head->transform();
                // A separate head transform loses its old local pose. If head and body are the
                // same transform, the reset would undo the placement just made.
                if (own != body) {
                    own->SetLocalPosition(Engine::Vector3{});
                    own->SetLocalRotation(Engine::Quaternion::identity);
                }
            }
            joined.m_spectate_location = at;
        } else {
            Engine::Debug::LogError("Spectate point not found when switching session");
        }
    }
    // Sent for members too, and for a spectator without a place; the location is then empty.
    EventHandlers::Send(this, joined);
}

void ExperienceSession::OnSubdomainChanged(const std::shared_ptr<Subdomain::Changed>& changed) {
    if (!changed) return;
    std::string shown = "Subdomain changed to {0}";
    // The name is escaped so that markup in it shows as plain text. The 3 is the length of the
    // placeholder.
    shown.replace(shown.find("{0}"), 3, Engine::RichTextParser::Escape(changed->Subdomain));
    SessionUI::Show(shown);
    if (NetObjects* layer = Layer(); layer && NetObjects::ActiveSession()) layer->LeaveSession();
}

// --- following the host ---

void ExperienceSession::Update() {
    const auto library = ExperienceCatalogue::Installed();
    if (!InNetSession() || !library) return;
    // During a load the current experience may still differ from the host's, and following now
    // would ask for another load on top of it.
    if (library->IsLoading() || GetIsHost()) return;
    ClientUpdate();
}

void ExperienceSession::ClientUpdate() {
    if (OverrideExperience()) return;
    NetSession* active = NetObjects::ActiveSession();
    const auto library = ExperienceCatalogue::Installed();
    if (!active || !library) return;
    const std::string host = Text(active->info.extra.experienceID);
    const std::string current = library->CurrentExperienceID();
    // Nothing to follow, or already there. The remembered refusal is dropped, so the same target
    // may be tried again if the places part later.
    if (host.empty() || current.empty() || current == host) {
        m_refusedFollow.reset();
        return;
    }
    // A follow that was refused (an experience this build lacks) is not
    // asked again every frame; a new target of the host is.
    const FollowTarget target{IdOf(*active), host};
    // Session and experience are compared together: a place refused in session A is still tried
    // when the host of session B goes there.
    if (m_refusedFollow && *m_refusedFollow == target) return;

    // Customisation can't be followed, so the client quits the session. Only if the quit is
    // refused too is the target remembered, or it would be tried each frame.
    if (host == kCustomisationID) {
        if (!LeaveSession::QuitRemoteSession({})) m_refusedFollow = target;
        return;
    }
    std::string id = host;
    // A playing cast can change or hold back the follow: skipping swaps the host's experience for
    // the default one, and nothing is loaded while the cast loads a destination itself or the
    // wanted place is already current.
    if (const auto cast = CastNow(); cast && cast->isPlaying) {
        if (cast->skipping) {
            // Must precede the read of the default on the next line, which is meant to see the
            // changed override.
            ExperienceCatalogue::SetDefaultExperienceIDOverride({});
            id = ExperienceCatalogue::DefaultExperienceID();
        }
        if (cast->loadingFromCast || id == current) return;
    }
    // An experience this client cannot enter is refused where it stands: the
    // member stays in its place and in the session, and follows the host's
    // next announce.
    if (const std::string why = library->WhyNotLoadable(id); !why.empty()) {
        Engine::Debug::LogWarning("ExperienceSession not following the host to " + id + ": " + why);
        // The target holds the host's experience, not the id that a skipped cast put in its place,
        // because the check at the top compares with the host's.
        m_refusedFollow = target;
        return;
    }
    // Here the experience passed the check above but the load was still refused. The client then
    // leaves the session instead of staying in it.
    if (!library->Load(id, {}, false, false, {})) {
        Engine::Debug::LogWarning("ExperienceSession cannot follow the host to " + id + ", leaving the session");
        if (!LeaveSession::QuitRemoteSession({})) m_refusedFollow = target;
    }
}

// --- life cycle ---

void ExperienceSession::Awake() {
    EventHandlers::Add(MakeHandler(this, &ExperienceSession::OnExperienceSwitchover));
    EventHandlers::Add(MakeHandler(this, &ExperienceSession::OnPostLoadExperience));
    ObjectSync::Subscribe(MakeHandler(this, &ExperienceSession::OnSubdomainChanged));
    m_subscribed = true;
}

void ExperienceSession::OnDestroy() {
    // Makes a second call, or a call without a preceding Awake, do nothing.
    if (!m_subscribed) return;
    m_subscribed = false;
    // Handlers are rebuilt from the same object and method as in Awake; one added there needs its
    // counterpart here, or events would reach a destroyed component.
    EventHandlers::Remove(MakeHandler(this, &ExperienceSession::OnExperienceSwitchover));
    EventHandlers::Remove(MakeHandler(this, &ExperienceSession::OnPostLoadExperience));
    // The hub's subscriber would outlive this component.
    ObjectSync::UnSubscribe(MakeHandler(this, &ExperienceSession::OnSubdomainChanged));
}

}  // namespace Zorvik
