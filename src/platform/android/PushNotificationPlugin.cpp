#include "platform/android/PushNotificationPlugin.h"

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

PushNotificationPlugin& PushNotificationPlugin::Get() { return Runtime::Get().Service<PushNotificationPlugin>(); }

std::optional<std::pair<std::string, std::string>> PushNotificationPlugin::Address() const {
    if (m_address) return m_address;
    const DeviceDescription& device = Runtime::Get().Service<DeviceDescription>();
    std::string provider = device.GetString("push.provider");
    std::string id = device.GetString("push.registrationId");
    if (provider.empty() || id.empty()) return std::nullopt;
    return std::make_pair(std::move(provider), std::move(id));
}

void PushNotificationPlugin::SetReceiver(Receiver receiver) {
    m_receiver = std::move(receiver);
    if (!m_receiver) return;
    if (auto address = Address()) {
        Receiver call = m_receiver;
        call(address->first, address->second);
    }
}

void PushNotificationPlugin::SetAddress(std::string provider, std::string registrationId) {
    m_address = std::make_pair(std::move(provider), std::move(registrationId));
    if (m_receiver) {
        Receiver call = m_receiver;
        call(m_address->first, m_address->second);
    }
}

}  // namespace Engine
