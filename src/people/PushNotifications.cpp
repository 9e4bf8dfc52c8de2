/*
 * Keeps one registration attempt going as a coroutine. A plug-in callback reaches
 * OnSendRegistrationId, which stops the attempt held in m_sending and starts SendRegistration.
 * That coroutine waits for what it needs, compares the stored record with the current account and
 * address, awaits SendUnregistration when they differ, and then posts the new address and stores a
 * fresh record. SendRegistration clears m_sending at each of its exits.
 */
#include "people/PushNotifications.h"

#include "backend/Account.h"
#include "backend/Features.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "platform/android/PushNotificationPlugin.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SystemInfo.h"
#include "platform/keystore/KeyStore.h"
#include "storage/DBPrefs.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PushNotifications, "Zorvik.PushNotifications");

namespace Zorvik {

namespace {

constexpr const char* kLog = "PushNotifications: ";

// The order matters: exists() guards the instance, and a true answer means the optional id may be
// dereferenced, as SendRegistration does. An account that is still pending does not count.
bool AccountReady() {
    return Account::exists() && Account::instance()->id && !Account::instance()->pending();
}

// A missing key and a value of another type both give nullopt; the type test keeps get from
// throwing.
std::optional<std::string> Member(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The stored text for the log, its sealed token left out.
std::string ForLog(const std::string& stored) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so takes the shortened path: 500 characters are logged as the first 200.
    auto object = nlohmann::json::parse(stored, nullptr, false);
    if (!object.is_object() || !object.contains("token")) return stored.size() > 200 ? stored.substr(0, 200) : stored;
    object["token"] = "...";
    // The replace handler keeps dump from throwing on invalid UTF-8.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::optional<PushNotifications::PushProvider> PushNotifications::ProviderOf(const std::string& name) {
    if (name == "FCM") return PushProvider::google;
    if (name == "APNS") return PushProvider::apple;
    if (name == "ADM") return PushProvider::amazon;
    if (name == "WNS") return PushProvider::windows;
    if (name == "OVR") return PushProvider::oculus_gearvr;
    return std::nullopt;
}

const char* PushNotifications::NameOf(PushProvider provider) {
    switch (provider) {
        case PushProvider::google: return "google";
        case PushProvider::apple: return "apple";
        case PushProvider::amazon: return "amazon";
        case PushProvider::windows: return "windows";
        case PushProvider::oculus_gearvr: return "oculus_gearvr";
    }
    // Reached when an integer cast to the enum matches no case.
    return "google";
}

void PushNotifications::Start() {
    // A duplicate component that is not the singleton must not install a receiver.
    if (!exists() || instance() != this) return;
    // The callback captures nothing and looks the singleton up on each call, so a late call after
    // teardown does nothing.
    Engine::PushNotificationPlugin::Get().SetReceiver([](const std::string& provider, const std::string& id) {
        if (exists()) instance()->OnSendRegistrationId(provider, id);
    });
}

void PushNotifications::Teardown() {
    // Read before the base Teardown runs, because the answer is needed afterwards. A duplicate
    // being torn down thus leaves the live instance's receiver in place.
    const bool registered = exists() && instance() == this;
    Singleton<PushNotifications>::Teardown();
    if (registered) Engine::PushNotificationPlugin::Get().SetReceiver({});
}

bool PushNotifications::IsValidRegistration(const nlohmann::json& object) {
    if (!object.is_object()) return false;
    // Once this loop passes, the token member is known to be a string, so dereferencing it below
    // is valid.
    for (const char* key : {"id", "uid", "provider", "token"})
        if (!Member(object, key)) return false;
    // A token this device cannot open (its key store was reset) is no registration.
    return Engine::Runtime::Get().Service<Engine::KeyStore>().Unseal(*Member(object, "token")).has_value();
}

void PushNotifications::OnSendRegistrationId(const std::string& provider, const std::string& registrationId) {
    Engine::Debug::Log(std::string(kLog) + "Got " + provider + " ID");
    // The newest id wins: stopping the earlier attempt keeps two coroutines from working on the
    // same stored record.
    if (m_sending) {
        Engine::Debug::Log(std::string(kLog) + "Stopping previous send");
        StopCoroutine(m_sending);
        m_sending = {};
    }
    const auto known = ProviderOf(provider);
    if (!known) {
        Engine::Debug::Log("Unknown push provider: " + provider);
        return;
    }
    m_sending = StartCoroutine(SendRegistration(*known, registrationId));
}

// registrationId is taken by value because the coroutine outlives the caller's string.
Engine::Coroutine PushNotifications::SendRegistration(PushProvider provider, std::string registrationId) {
    while (!DBPrefs::ready()) co_await Engine::NextFrame();
    if (!AccountReady()) {
        Engine::Debug::Log(std::string(kLog) + "Waiting for account ID");
        while (!AccountReady()) co_await Engine::WaitForSeconds(kCheck_s);
    }
    // Copied once, so the comparison, the URL and the stored record all name the same account
    // across the waits below.
    const std::string account = *Account::instance()->id;

    if (const auto stored = DBPrefs::GetString(REGISTRATION_KEY)) {
        const auto object = nlohmann::json::parse(*stored, nullptr, false);
        if (IsValidRegistration(object)) {
            // Both parts must match. With the same account but a stored uid of "a" and a new one
            // of "b", "a" is withdrawn first and "b" is registered afterwards.
            if (Member(object, "id") == account && Member(object, "uid") == registrationId) {
                Engine::Debug::Log(std::string(kLog) + "Existing registration up-to-date");
                m_sending = {};
                co_return;
            }
            Engine::Debug::Log(std::string(kLog) + "Need to unregister");
            bool withdrawn = false;
            // The flag lives in this coroutine's frame, which stays alive while it awaits the
            // withdrawal, so the pointer remains valid.
            auto withdraw = SendUnregistration(object, &withdrawn);
            co_await std::move(withdraw);
            if (!withdrawn) {
                // The old account's notices would keep coming here: keep its
                // registration to withdraw next time, and register nothing now.
                m_sending = {};
                co_return;
            }
        } else {
            Engine::Debug::LogError(std::string(kLog) + "Existing registration invalid: " + ForLog(*stored));
            // Such a record cannot authorise a withdrawal, so it is dropped and the flow goes on
            // to a fresh registration.
            DBPrefs::DeleteKey(REGISTRATION_KEY);
        }
    }

    // This gate comes after the withdrawal, so an outdated registration is withdrawn even while
    // the feature is off. The first test is there for logging once; the loop then polls every
    // kCheck_s.
    if (!Features::IsEnabled(Feature::Notifications)) {
        Engine::Debug::Log(std::string(kLog) + "Waiting for feature to be enabled");
        while (!Features::IsEnabled(Feature::Notifications)) co_await Engine::WaitForSeconds(kCheck_s);
    }
    if (provider == PushProvider::oculus_gearvr) {
        Engine::Debug::Log(std::string(kLog) + "Waiting for onboarding");
        while (!(Account::exists() && Account::instance()->verifiedEmail())) co_await Engine::WaitForSeconds(kCheck_s);
    }

    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(account) + "/push/register/";
    Engine::Debug::Log(std::string(kLog) + "Registering " + url);
    const HTTP_Request::Form form{
        {"provider", NameOf(provider)}, {"uid", registrationId}, {"deviceID", Engine::SystemInfo::deviceUniqueIdentifier()}};
    auto request = Server::POST(url, form, true);
    co_await request->Send();
    if (Server::OK(*request)) {
        Engine::Debug::Log(std::string(kLog) + "Registered");
        // Looked up after the request, since the account may have gone during the wait. Without a
        // token no record is written, because IsValidRegistration would refuse it.
        const auto token = Account::exists() ? Account::instance()->token : std::nullopt;
        if (token) {
            nlohmann::json record = {{"id", account},
                                     {"uid", registrationId},
                                     {"provider", NameOf(provider)},
                                     {"token", Engine::Runtime::Get().Service<Engine::KeyStore>().Seal(*token)}};
            DBPrefs::SetString(REGISTRATION_KEY, record.dump());
        }
    } else {
        // Nothing is stored and nothing is retried here; the next registration id starts a new
        // attempt.
        Engine::Debug::Log(std::string(kLog) + "Registration failed: " + Server::DescribeError(*request));
    }
    m_sending = {};
}

// The record is passed by value so that it lives as long as the coroutine. The result goes through
// the pointer, which may be null and is left untouched on failure.
Engine::Coroutine PushNotifications::SendUnregistration(nlohmann::json stored, bool* withdrawn) {
    const std::string id = Member(stored, "id").value_or("");
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(id) + "/push/unregister/";
    Engine::Debug::Log(std::string(kLog) + "Unregistering " + url);
    // SendRegistration has already checked that this token opens; if it does not open here, the
    // request goes out without SetAuth.
    const auto token = Engine::Runtime::Get().Service<Engine::KeyStore>().Unseal(Member(stored, "token").value_or(""));
    const HTTP_Request::Form form{{"provider", Member(stored, "provider").value_or("")},
                                  {"uid", Member(stored, "uid").value_or("")}};
    auto request = Server::POST(url, form, false);
    if (token) Server::SetAuth(*request, *token);
    co_await request->Send();
    if (Server::OK(*request)) {
        Engine::Debug::Log(std::string(kLog) + "Unregistered old UID");
        DBPrefs::DeleteKey(REGISTRATION_KEY);
        if (withdrawn) *withdrawn = true;
    } else {
        Engine::Debug::Log(std::string(kLog) + "Unregistration failed: " + Server::DescribeError(*request));
    }
}

}  // namespace Zorvik
