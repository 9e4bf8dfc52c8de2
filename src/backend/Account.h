#pragma once
// The user's backend identity: an 8-character account id, the bearer token
// that authorises backend requests, the e-mail address and whether it is
// verified, and the device's saved logins. Restored from the preferences when
// the databases open and checked against the backend; a fresh anonymous
// account is made when there is none or the backend refuses the stored one.
// Published on the hub: Account::ID (cleared while there is no usable
// account), Account::VerifiedEmail and the marker Account::Offline.
//
// Tokens never reach the log and are sealed at rest by the device key store;
// a stored token that is not sealed (older data) is still accepted and is
// sealed when next written.
//
// The menus and the UI sit above the backend: the system menu installs the
// way to hide and show its ball and to send its SwitchingUser event, the
// notification queue the way to show a notice, each when it wakes. Without
// them (no menu, no queue) those steps are skipped.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/StoredCredential.h"
#include "foundation/Singleton.h"
#include "foundation/WrappedString.h"
#include "platform/engine/Coroutine.h"
#include "storage/Database.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Account : public Singleton<Account> {
public:
    static constexpr const char* ALPHANUM = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr int ID_LENGTH = 8;
    static constexpr const char* KEY_ID = "account.id";
    static constexpr const char* KEY_TOKEN = "account.token";
    static constexpr const char* KEY_EMAIL = "account.email";
    static constexpr const char* KEY_EMAIL_VERIFIED = "account.emailVerified";
    static constexpr const char* KEY_CREDENTIALS = "shared:credentials";
    static constexpr const char* PENDING_ID = "PENDING";
    // Account creations a reset tries, 1 s of real time apart.
    static constexpr int kResetAttempts = 5;
    static constexpr double kAccountKeyTimeout_s = 3.0;

    // The ways up to the menus and the UI (see above); per runtime.
    class Sources {
    public:
        explicit Sources(Engine::Runtime&) {}
        std::function<bool(bool hidden)> menuBall;
        std::function<bool(const std::string& text)> notify;
        std::function<void()> switchingUser;
    };
    // Hides or shows the system menu's ball; false when there is no system menu.
    static void SetMenuBallSource(std::function<bool(bool hidden)> source);
    // Shows a notification with the text; false when there is no queue.
    static void SetNotificationSource(std::function<bool(const std::string& text)> source);
    // Sends the system menu's SwitchingUser event.
    static void SetSwitchingUserSource(std::function<void()> source);

    // Hub values.
    struct ID : WrappedString {
        using WrappedString::WrappedString;
    };
    struct VerifiedEmail : WrappedString {
        using WrappedString::WrappedString;
    };
    struct Offline {};

    std::optional<std::string> id;
    std::optional<std::string> token;
    std::string email;
    bool emailVerified = false;

    bool pending() const noexcept { return !token || token->empty(); }
    bool signedUp() const noexcept { return !pending() && emailVerified; }
    bool verifiedEmail() const noexcept { return emailVerified; }

    void SetIDToken(const std::string& newId, const std::string& newToken);
    void SetEmail(const std::optional<std::string>& address, bool verified);
    std::string GetEmail() const { return email; }
    // The first 8 bytes, in hex, of the 128-bit Murmur hash of purpose + id + purpose.
    std::string GetAnonymisedID(std::string_view purpose) const;
    static std::string GetAnonymisedID(std::string_view purpose, std::string_view accountId);
    static std::string GenerateID();

    // Tasks (run them on this component, or co_await them from another task).
    Engine::Coroutine Reset();
    // A failure runs beforeFailureNotice (the caller's recovery) and then
    // shows "Could not delete account, please try again".
    Engine::Coroutine DeleteAccount(std::function<void()> beforeFailureNotice = {});

    std::vector<StoredCredential> GetStoredCredentials() const;
    // Adds or updates the saved login of the current account: its id, token
    // and e-mail, and the profile's name and picture.
    void StoreCredentials();
    // Removes every saved login with c's id and token.
    void RemoveStoredCredentials(const StoredCredential& c);

protected:
    void Start() override;
    void Teardown() override;

private:
    void OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened);
    Engine::Coroutine Verify();
    Engine::Coroutine CreateAccount();
    void ForgetIdentity();
    void PublishIdentity();
    void PublishNone();
    void WriteCredentials(const std::vector<StoredCredential>& list);
    // The system menu and notification queue, when they exist. Hiding
    // returns whether there was a menu ball to hide.
    static bool SetMenuBallHidden(bool hidden);
    // The analytics user: the account's anonymised id for "ga".
    void SetAnalyticsUser() const;
    static void ShowNotification(const std::string& text);
    static void SendSwitchingUser();
    // Wipes every preference whose key does not begin "shared", at once.
    static void DeleteUnsharedPreferences();

    // The token stored under KEY_TOKEN, unsealed; none when absent or unreadable.
    static std::optional<std::string> ReadToken();
    static std::optional<std::string> Seal(const std::string& secret);
    static std::optional<std::string> Unseal(const std::string& stored);

    bool m_subscribed = false;
    bool m_restored = false;
};

}  // namespace Zorvik
