#pragma once
// Brings every client started with the same launch id into one session
// without anyone choosing a host: each client proposes its own session to the
// backend's set-if-absent store under a key made from the launch id, and all
// read back the first proposal. Its proposer stays host; the others join it.
//
// Join requests of a confirmed launch carry ":0cj:l<proof>" after the account
// id. The proof (first 16 bytes of HMAC-SHA-256 keyed with the launch id over
// the joiner's 16-byte client id, lower-case hex) shows the joiner knows the
// launch id; a host admits such a request without asking only while its own
// launch runs and within LaunchWindow_s of its start. "0cj" alone (as older
// clients send it) is never enough.
//
// The launch's answer names only the winning session, not its host, and
// anyone may announce a record of a session whose id it has seen. So the
// host of a launch shows it knows the launch id: while its launch runs its
// session's payload carries kHostProofKey, the first 16 bytes of HMAC-SHA-256
// keyed with the launch id over "host:" and its 16-byte client id (lower-case
// hex). A joiner takes the session's first record only from the sender whose
// proof that is.
//
// Status and launch id are class-wide, one per runtime. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/GuidData.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ClientGUID;

class CoordinatedSessionLaunch : public BaseComponent {
public:
    enum class LaunchStatus { NotStarted = 0, Pending = 1, Confirmed = 2 };

    // The backend keeps the first proposal this long; a launch older than
    // this has no shared answer any more.
    static constexpr double LaunchWindow_s = 120.0;
    static constexpr int ProofLength_bytes = 16;

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::optional<std::string> launchID;
        LaunchStatus myStatus = LaunchStatus::NotStarted;
        double launchStart_s = 0;   // real time since start-up when Run was called
        bool isLaunchHost = false;  // our own proposal won
        bool answered = false;      // the backend's answer was read: host known
        bool joiningForLaunch = false;  // inside our own call to SessionConnector::Join
        std::uint64_t generation = 0;  // counts launches and resets, so a stale task stops
    };

    static LaunchStatus Status();
    // Clears the launch id and returns to NotStarted.
    static void ResetCoordinatedLaunch();
    // Starts a launch; an error log when one is already running.
    static void Run(const std::string& globallyUniqueLaunchID);

    // What a join request appends to the account id: "" unless this client's
    // launch is Confirmed, else ":0cj:l<proof>" for this client's own id.
    static std::string JoinRequestFlags();
    // Host side, for a request whose flags (account id split at ':', without
    // the account id) hold "0cj": true only while this host's own launch runs,
    // within LaunchWindow_s of its start, and when the "l<proof>" flag matches
    // the joiner's client id.
    static bool AdmitsCoordinatedJoin(const std::vector<std::string>& flags, const ClientGUID* joiner);

    // A joiner's join of the launch's session has ended, well or not: the
    // launch is over for it.
    static void OnLaunchJoinFinished();

    // Key under which the backend stores proposals: MD5 of the id's UTF-8
    // bytes, 32 upper-case hex digits.
    static std::string LaunchKey(const std::string& launchID);
    // The joiner's proof for a launch id (32 lower-case hex digits).
    static std::string JoinProof(const std::string& launchID, const ClientGUID& client);
    // The host's proof for a launch id (32 lower-case hex digits).
    static std::string HostProof(const std::string& launchID, const GuidData& client);
    static constexpr const char* kHostProofKey = "LaunchHost";

    // Base URL of the launch request: the device description's
    // "settings.productionBackendURL", else the backend base URL.
    static std::string ServerURL();
    // The 16 bytes of a stored proposal (Base64 text); none when it is not
    // Base64 or not 16 bytes long.
    static std::optional<std::vector<std::uint8_t>> ParseLaunchValue(const std::string& text);

    // The launch task and the end of a failed launch.
    Engine::Coroutine DoCoordinatedLaunch(std::string globallyUniqueLaunchID);
    void DoFail();

    void OnApplicationQuit() override;

    static ClassState& Class();
};

}  // namespace Zorvik
