#pragma once
// Keeps the backend informed about this client while an account is signed
// in: once per run the device and its capabilities, the account's verified
// e-mail address read back, the pending profile updates sent one row at a
// time, the shared session reported every 10 s, and this client's public key
// put into the profile. One task does it all, in that order, every 3 s of
// real time; it starts at each Profile::Loaded of an account and stops at a
// profile reset. Main thread only, at most one request in flight. The
// session, the experience, the recording and this client's id and key are
// read from what those layers publish on the hub (backend/Presence.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/HTTP_Request.h"
#include "backend/Presence.h"
#include "backend/Profile.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class ClientGUID;

class AccountSync : public Singleton<AccountSync> {
public:
    static constexpr std::int32_t SESSION_SYNC_INTERVAL_SECS = 10;
    static constexpr double kRoundInterval_s = 3.0;
    // Least time between two account checks, and the time after which a
    // verified address is checked again.
    static constexpr std::int32_t kMinAccountCheck_s = 5;
    static constexpr std::int32_t kAccountRecheck_s = 3600;

    bool verbose = false;
    bool forceAccountSync = false;
    std::int32_t lastAccountSyncTime = 0;
    bool syncedDevice = false;
    std::int64_t nextSessionSyncMs = 0;
    const ClientGUID* clientGUIDForSetPublicKey = nullptr;
    std::string accountIDForSetPublicKey;

    // Checks the account at the next round (at least 5 s after the last check).
    void ForceAccountSync() { forceAccountSync = true; }
    // Makes the next session report due at once.
    void SyncNow();
    // Stops every task of the component (graceful shutdown).
    void finalise() { StopAllCoroutines(); }

    bool AccountCheckNeeded() const;
    // The device record and the capabilities as reported; none when building failed.
    static std::optional<nlohmann::json> BuildDeviceRecord();
    static std::optional<nlohmann::json> BuildCapabilities();

    // The session report of the active session: its id as the path names it, and the form.
    struct SessionReport {
        std::string sessionID;
        HTTP_Request::Form form;
    };
    // None (after an error line) when building failed.
    static std::optional<SessionReport> BuildSessionReport(const SessionPresence& presence,
                                                           const SessionPresence::Active& session);
    bool PublicKeyNeeded() const;

protected:
    void Start() override;
    void Teardown() override;

private:
    void OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& loaded);
    Engine::Coroutine Loop();
    Engine::Coroutine SyncDevice();
    Engine::Coroutine CheckAccount();
    Engine::Coroutine SendUpdates();
    Engine::Coroutine SyncSession();
    void QueuePublicKey();

    bool m_subscribed = false;
};

}  // namespace Zorvik
