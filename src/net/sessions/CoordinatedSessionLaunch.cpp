/*
 * Runs one launch as a coroutine on its own game object and keeps its progress in a per-runtime
 * ClassState that the join code queries. Run moves the state to Pending; DoCoordinatedLaunch then
 * waits for profile, avatar, session and server, sends its session id and compares the answer with
 * it. Equal ids make this client the host, otherwise it waits for a record bearing the host proof
 * and joins. ResetCoordinatedLaunch raises generation, which the coroutine compares after each
 * wait to learn whether it has been superseded. JoinRequestFlags and AdmitsCoordinatedJoin are the
 * two ends of the joiner's proof.
 */
#include "net/sessions/CoordinatedSessionLaunch.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "foundation/StringHashExtensions.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/SessionGUID.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/HmacSha256.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CoordinatedSessionLaunch, "Zorvik.CoordinatedSessionLaunch");

namespace Zorvik {

namespace {

// Flags are compared after the account id is split at ':', so neither constant holds a colon;
// JoinRequestFlags adds them.
constexpr const char* kMarkerFlag = "0cj";
constexpr char kProofFlagPrefix = 'l';

double Now_s() { return Engine::Time::realtimeSinceStartup(); }

// Equal length and content, in time independent of where they differ.
bool SameText(const std::string& a, const std::string& b) {
    // Only a length can be learned from this early return, and a proof's length is fixed: 32
    // digits, 33 with the prefix letter.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Differences are gathered with OR and no early exit, so one differing bit anywhere leaves
    // diff nonzero.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The bound is inclusive: a launch started at 10 s is still in its window at 130 s. launchStart_s
// is 0 until the first Run, so this can be true with no launch at all; callers test the status
// too.
bool InWindow() {
    return Now_s() - CoordinatedSessionLaunch::Class().launchStart_s <= CoordinatedSessionLaunch::LaunchWindow_s;
}

// A launch that has its answer is over once its window closes: the backend
// no longer holds that answer, so nothing it vouched for may be admitted.
// Before the answer the launch task itself fails a launch past its window.
void ExpireIfOver() {
    auto& state = CoordinatedSessionLaunch::Class();
    // Confirmed is set before the request is even sent, so the status alone does not show that
    // there is an answer.
    if (state.myStatus != CoordinatedSessionLaunch::LaunchStatus::Confirmed || !state.answered) return;
    if (InWindow()) return;
    Engine::Debug::Log("Coordinated launch window closed");
    CoordinatedSessionLaunch::ResetCoordinatedLaunch();
}

}  // namespace

CoordinatedSessionLaunch::ClassState& CoordinatedSessionLaunch::Class() {
    return Engine::Runtime::Get().Service<ClassState>();
}

// Reading the status can change it: an answered launch past its window is reset here, on demand,
// not by a timer.
CoordinatedSessionLaunch::LaunchStatus CoordinatedSessionLaunch::Status() {
    ExpireIfOver();
    return Class().myStatus;
}

void CoordinatedSessionLaunch::ResetCoordinatedLaunch() {
    auto& state = Class();
    if (state.joiningForLaunch) return;  // our own launch's join resets nothing
    state.launchID.reset();
    state.myStatus = LaunchStatus::NotStarted;
    state.isLaunchHost = false;
    state.answered = false;
    // Makes stillOurs false in a launch coroutine that is still waiting, so it stops at its next
    // check.
    ++state.generation;
}

std::string CoordinatedSessionLaunch::LaunchKey(const std::string& launchID) {
    std::string key = StringHashExtensions::GenerateMD5(launchID);
    // The lambda takes unsigned char because toupper is undefined for negative char values.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

// The client id is the message, so a proof copied from one client does not match another's id. The
// 32-byte MAC is cut to 16 bytes, which gives 32 digits.
std::string CoordinatedSessionLaunch::JoinProof(const std::string& launchID, const ClientGUID& client) {
    const auto id = client.Bytes();
    const auto key = StringHashExtensions::ToUTF8(launchID);
    const auto mac = Engine::HmacSha256::Compute(key, id);
    return StringHashExtensions::ToHex(std::span<const std::uint8_t>(mac.data(), ProofLength_bytes), false);
}

std::string CoordinatedSessionLaunch::HostProof(const std::string& launchID, const GuidData& client) {
    // The prefix keeps the two proofs apart: without it a client's host proof would equal its join
    // proof, and one sent in a join request could serve as the other.
    std::vector<std::uint8_t> message{'h', 'o', 's', 't', ':'};
    const auto id = client.Bytes();
    message.insert(message.end(), id.begin(), id.end());
    const auto key = StringHashExtensions::ToUTF8(launchID);
    const auto mac = Engine::HmacSha256::Compute(key, message);
    return StringHashExtensions::ToHex(std::span<const std::uint8_t>(mac.data(), ProofLength_bytes), false);
}

std::string CoordinatedSessionLaunch::JoinRequestFlags() {
    // InWindow is tested as well because Status leaves a Confirmed launch without an answer alone,
    // even when its window has passed.
    if (Status() != LaunchStatus::Confirmed || !InWindow()) return "";
    const auto& state = Class();
    ClientGUID* me = MyClientID();
    if (!state.launchID || !me) return "";
    // The result is 38 characters: ":0cj:l" and the 32 digits.
    return std::string(":") + kMarkerFlag + ":" + kProofFlagPrefix + JoinProof(*state.launchID, *me);
}

bool CoordinatedSessionLaunch::AdmitsCoordinatedJoin(const std::vector<std::string>& flags, const ClientGUID* joiner) {
    if (!joiner) return false;
    if (std::find(flags.begin(), flags.end(), kMarkerFlag) == flags.end()) return false;
    if (Status() != LaunchStatus::Confirmed || !InWindow()) return false;
    const auto& state = Class();
    if (!state.launchID) return false;
    // Computed from the joiner's id as the host knows it, not from anything in the flags.
    const std::string expected = kProofFlagPrefix + JoinProof(*state.launchID, *joiner);
    bool matched = false;
    // The |= runs SameText on every flag, so the time taken does not tell which one matched.
    for (const auto& flag : flags) matched |= SameText(flag, expected);
    return matched;
}

void CoordinatedSessionLaunch::OnLaunchJoinFinished() {
    auto& state = Class();
    if (state.isLaunchHost) return;  // the host's launch ends with its window
    ResetCoordinatedLaunch();
}

void CoordinatedSessionLaunch::Run(const std::string& globallyUniqueLaunchID) {
    auto& state = Class();
    // Asks Status rather than the stored field, so that an answered launch whose window has closed
    // does not block a new one.
    if (Status() != LaunchStatus::NotStarted) {
        Engine::Debug::LogError("Trying to do coordinated launch '" + globallyUniqueLaunchID + "' but '" +
                                state.launchID.value_or("") + "' is already running");
        return;
    }
    state.myStatus = LaunchStatus::Pending;
    Engine::Debug::Log("Running coorindated launch : " + globallyUniqueLaunchID);
    state.launchID = globallyUniqueLaunchID;
    state.launchStart_s = Now_s();
    state.isLaunchHost = false;
    state.answered = false;
    ++state.generation;
    auto* go = Engine::GameObject::Create("CoordinateSessionLaunch");
    // The launch outlives the experience switch its own join causes.
    Engine::Object::DontDestroyOnLoad(go);
    auto* launch = go->AddComponent<CoordinatedSessionLaunch>();
    // The state above must be set before this call: the coroutine copies generation and
    // launchStart_s when it begins.
    launch->StartCoroutine(launch->DoCoordinatedLaunch(globallyUniqueLaunchID));
}

std::string CoordinatedSessionLaunch::ServerURL() {
    std::string url = Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetString("settings.productionBackendURL");
    // The configured URL loses its trailing slashes because the caller appends a path that starts
    // with one; Server::URL() is returned unchanged.
    if (url.empty()) return Server::URL();
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::optional<std::vector<std::uint8_t>> CoordinatedSessionLaunch::ParseLaunchValue(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = Engine::Base64::Decode(text);
    } catch (const Engine::CryptoError&) {
        // Malformed text makes Decode throw; the caller gets an empty result instead and fails the
        // launch.
        return std::nullopt;
    }
    if (bytes.size() != static_cast<std::size_t>(GUID::Length)) return std::nullopt;
    return bytes;
}

// The id is taken by value: a reference could dangle once the coroutine suspends and Run returns
// to its caller.
Engine::Coroutine CoordinatedSessionLaunch::DoCoordinatedLaunch(std::string globallyUniqueLaunchID) {
    const std::uint64_t generation = Class().generation;
    const double start_s = Class().launchStart_s;
    // A reset (a join by hand, a failure) ends this launch: nothing it does
    // later may bring the status back.
    auto stillOurs = [generation] { return Class().generation == generation; };

    auto profileLoaded = Engine::WaitUntil([] { return Profile::exists() && Profile::instance()->loaded(); });
    co_await profileLoaded;
    if (!stillOurs()) {
        Engine::Object::Destroy(gameObject());
        co_return;
    }
    Analytics::EnteredViaOculusRooms();
    if (!Profile::instance()->HasCompleted("onboarding") || !Profile::instance()->HasCompleted("avatar_2")) {
        ResetCoordinatedLaunch();
        co_return;
    }

    auto avatarPresent = Engine::WaitUntil([] { return NetBehaviourAvatar::localInstance() != nullptr; });
    co_await avatarPresent;
    if (!stillOurs()) {
        Engine::Object::Destroy(gameObject());
        co_return;
    }

    auto sessionPresent = Engine::WaitUntil([] { return NetObjects::exists() && NetObjects::ActiveSession(); });
    co_await sessionPresent;
    if (!stillOurs()) {
        Engine::Object::Destroy(gameObject());
        co_return;
    }
    // From here JoinRequestFlags yields a proof while the window lasts. As answered is still
    // false, ExpireIfOver does not act yet, and the age test below ends a late launch.
    Class().myStatus = LaunchStatus::Confirmed;

    auto online = Engine::WaitUntil([] { return ServerStatus::Online(); });
    co_await online;
    if (!stillOurs()) {
        Engine::Object::Destroy(gameObject());
        co_return;
    }

    // None of the waits above has a time limit, so the age is tested once they are over. A launch
    // begun at 10 s that gets here at 135 s is 125 s old and fails before it proposes anything.
    if (Now_s() - start_s > LaunchWindow_s) {
        DoFail();
        co_return;
    }

    // Fetched after the last wait, since the active session may have changed while the coroutine
    // was suspended.
    NetSession* session = NetObjects::ActiveSession();
    if (!session || !session->info.m_sessionID) {
        Engine::Debug::LogError("Error fetching launch sessionID");
        DoFail();
        co_return;
    }
    // Kept by value so that the answer is compared with what was sent, whatever session is active
    // by then.
    const GuidData proposed = session->info.m_sessionID->GetValues();
    // The expiry equals LaunchWindow_s and must change with it, or clients could act on an answer
    // the backend has dropped. The key is hex digits only and needs no URL escaping.
    const std::string url = ServerURL() + "/concurrency/setnx/" + LaunchKey(globallyUniqueLaunchID) + "?expiry=120";
    const auto idBytes = session->info.m_sessionID->Bytes();
    auto request = Server::PUT(url, Engine::Base64::Encode(idBytes), "application/octet-stream");
    co_await request->Send();
    if (!stillOurs()) {
        Engine::Object::Destroy(gameObject());
        co_return;
    }

    if (!Server::OK(*request)) {
        Engine::Debug::Log("Coordinated start : Server not OK");
        Engine::Debug::LogError("Error fetching launch sessionID");
        DoFail();
        co_return;
    }
    std::optional<std::string> value;
    if (const auto text = request->response.Text()) {
        // With exceptions turned off, bad JSON gives a discarded value that is not an object, so
        // value stays empty and the launch fails below.
        const auto answer = nlohmann::json::parse(*text, nullptr, false);
        // The order matters: answer is const, and [] with a missing key is undefined on a const
        // object.
        if (answer.is_object() && answer.contains("value") && answer["value"].is_string())
            value = answer["value"].get<std::string>();
    }
    Engine::Debug::Log("Got launch sessionID : " + value.value_or(""));
    if (!value) {
        Engine::Debug::LogError("Error fetching launch sessionID");
        DoFail();
        co_return;
    }
    const auto bytes = ParseLaunchValue(*value);
    if (!bytes) {
        Engine::Debug::LogError("Error parsing launch sessionID");
        DoFail();
        co_return;
    }

    SessionGUID* winner = SessionGUID::FromBytes(*bytes);
    // If A proposes a and B proposes b, and a arrives first, both read back a: A finds its own
    // proposal and hosts, B goes on to join a.
    if (winner->GetValues() == proposed) {
        SessionUI::Show(std::string("You are the session host"));
        // Joiners take the session's first record only with this proof.
        NetSession* own = NetObjects::ActiveSession();
        // The request suspended this coroutine, so the session is checked again; the proof must
        // not go into the payload of a session other than the one proposed.
        if (own && own->info.m_sessionID && own->info.m_sessionID->GetValues() == proposed && MyClientID()) {
            own->info.m_payload[kHostProofKey] = NetValue(HostProof(globallyUniqueLaunchID, MyClientID()->GetValues()));
            // Joiners may already be waiting for this record, and they wait only
            // kSessionInfoWait_s.
            NetSessions::TriggerAnnounceSend();
        }
        // isLaunchHost keeps OnLaunchJoinFinished from ending the launch early; answered lets
        // ExpireIfOver end it when the window closes.
        Class().isLaunchHost = true;
        Class().answered = true;
        Class().myStatus = LaunchStatus::Confirmed;
        // The host's launch ends when its window closes (see ExpireIfOver).
        Engine::Object::Destroy(gameObject());
        co_return;
    }

    SessionUI::Show(std::string("Joining session..."));
    // The join needs the session's announced record, and a launch hands us
    // only its id: listen for the announce first, as long as a join would.
    // Its first record is taken only from the sender whose host proof for
    // this launch it carries.
    const std::string launchID = globallyUniqueLaunchID;
    NetSessions::WatchSession(winner, [launchID](const NetSession::Info& record, const GuidData& sender) {
        const auto it = record.m_payload.find(kHostProofKey);
        const std::string* proof = it == record.m_payload.end() ? nullptr : it->second.As<std::string>();
        // The proof is recomputed for the actual sender, so one copied from the host's record
        // fails under another client id. A record without a proof is refused.
        return proof && SameText(*proof, HostProof(launchID, sender));
    });
    const double announceDeadline_s = Now_s() + SessionConnector::kSessionInfoWait_s;
    // Reaching the deadline is not treated as a failure here: Join is called either way.
    auto announced = Engine::WaitUntil([winner, announceDeadline_s] {
        return NetSessions::HasSessionInfo(winner) || Now_s() > announceDeadline_s;
    });
    co_await announced;
    if (!stillOurs()) {
        // Every way out after WatchSession must undo the watch, the throwing one included.
        NetSessions::UnwatchSession(winner);
        Engine::Object::Destroy(gameObject());
        co_return;
    }
    // A join by hand resets the launch. The flag turns a reset made inside this call into a no-op;
    // otherwise generation would rise and the launch would cancel itself.
    Class().joiningForLaunch = true;
    try {
        SessionConnector::Join(winner);
    } catch (...) {
        // Cleared on a throw too: left set, it would block every later reset.
        Class().joiningForLaunch = false;
        NetSessions::UnwatchSession(winner);
        throw;
    }
    Class().joiningForLaunch = false;
    NetSessions::UnwatchSession(winner);  // the join process watches it while it needs to
    Class().myStatus = LaunchStatus::Confirmed;
    Class().answered = true;

    // The joiner's launch ends with its join, well or not.
    std::weak_ptr<SessionConnector::JoinProcess> join = SessionConnector::Class().m_currentJoinProcess;
    // The weak pointer does not keep the process alive. The wait ends when the process is gone,
    // finished or replaced by another join, and at once if there was none.
    auto joinOver = Engine::WaitUntil([join] {
        const auto process = join.lock();
        return !process || process->finished || SessionConnector::Class().m_currentJoinProcess != process;
    });
    co_await joinOver;
    // A reset during the wait may have been followed by a new launch, which this old task must not
    // clear.
    if (stillOurs()) OnLaunchJoinFinished();
    Engine::Object::Destroy(gameObject());
}

// Callers test stillOurs first, with no suspension in between, so the reset hits their own launch.
// They must return right after, as the object is being destroyed.
void CoordinatedSessionLaunch::DoFail() {
    SessionUI::Show(std::string("There was a problem with your coordinated launch"));
    ResetCoordinatedLaunch();
    Engine::Object::Destroy(gameObject());
}

// A launch suspended in one of its waits does not go on once the application quits.
void CoordinatedSessionLaunch::OnApplicationQuit() { StopAllCoroutines(); }

}  // namespace Zorvik
