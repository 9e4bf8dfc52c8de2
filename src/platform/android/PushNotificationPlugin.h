#pragma once
// The app's push-notification plug-in: once the device has a push address it
// hands the provider's name ("FCM", "APNS", "ADM", "WNS" or "OVR") and the
// registration id to the app's receiver, on the main thread. Here the
// address comes from the device description ("push.provider" and
// "push.registrationId"); a device without both has none. A receiver set
// while the address is known hears it at once; a new address (SetAddress)
// goes to the receiver in place.

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Engine {

class Runtime;

class PushNotificationPlugin {
public:
    using Receiver = std::function<void(const std::string& provider, const std::string& registrationId)>;

    explicit PushNotificationPlugin(Runtime&) {}

    // The runtime's plug-in.
    static PushNotificationPlugin& Get();

    // Sets (or with an empty function removes) the receiver. Main thread.
    void SetReceiver(Receiver receiver);
    // The device obtained a (new) address. Main thread.
    void SetAddress(std::string provider, std::string registrationId);
    // The address known now: the last set, else the device description's.
    std::optional<std::pair<std::string, std::string>> Address() const;

private:
    Receiver m_receiver;
    std::optional<std::pair<std::string, std::string>> m_address;
};

}  // namespace Engine
