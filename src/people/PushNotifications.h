#pragma once
// Registers this device's push address with the backend so that the user is
// reached while the app is not running, and withdraws an older registration
// when the address or the account changed. The platform's push plug-in hands
// the provider name and registration id to OnSendRegistrationId; the
// registration waits for the preferences, the account, the Notifications
// feature and (for "OVR") a verified e-mail address, then registers and keeps
// {"id", "uid", "provider", "token"} under "push.registered", the token
// sealed by the device's key store. A withdrawal is authorised with the
// stored account's own token. A withdrawal that fails keeps the stored
// registration (its notices would otherwise go on reaching this device) and
// ends the registration; the next registration id tries it again first.
// Main thread.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class PushNotifications : public Singleton<PushNotifications> {
public:
    static constexpr const char* REGISTRATION_KEY = "push.registered";
    static constexpr double kCheck_s = 1.0;

    enum class PushProvider : std::int32_t { google = 0, apple = 1, amazon = 2, windows = 3, oculus_gearvr = 4 };
    // The provider of a plug-in's name (exact); none for any other name.
    static std::optional<PushProvider> ProviderOf(const std::string& pluginName);
    static const char* NameOf(PushProvider provider);

    // The plug-in's entry point.
    void OnSendRegistrationId(const std::string& provider, const std::string& registrationId);
    Engine::Coroutine SendRegistration(PushProvider provider, std::string registrationId);
    // True when the withdrawal was accepted.
    Engine::Coroutine SendUnregistration(nlohmann::json stored, bool* withdrawn);
    // A JSON object with "id", "uid", "provider" and "token", all strings,
    // whose token opens with this device's key.
    static bool IsValidRegistration(const nlohmann::json& object);

    bool sending() const { return static_cast<bool>(m_sending); }

protected:
    void Start() override;
    void Teardown() override;

private:
    Engine::CoroutineHandle m_sending;
};

}  // namespace Zorvik
