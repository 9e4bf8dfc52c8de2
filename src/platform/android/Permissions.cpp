#include "platform/android/Permissions.h"

#include <nlohmann/json.hpp>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

DeviceDescription& Device() { return Runtime::Get().Service<DeviceDescription>(); }

bool Contains(const nlohmann::json& list, const std::string& name) {
    if (!list.is_array()) return false;
    for (const auto& entry : list)
        if (entry.is_string() && entry.get_ref<const std::string&>() == name) return true;
    return false;
}

}  // namespace

int Permissions::CheckPermission(const std::string& permission) const {
    const auto granted = Device().Find("/android/permissionsGranted");
    return granted && Contains(*granted, permission) ? GRANTED : DENIED;
}

void Permissions::RequestPermissions(const std::vector<std::string>& permissions) {
    DeviceDescription& device = Device();
    nlohmann::json granted = device.Find("/android/permissionsGranted").value_or(nlohmann::json::array());
    if (!granted.is_array()) granted = nlohmann::json::array();
    const nlohmann::json prompts = device.Find("/android/permissionPrompts").value_or(nlohmann::json::object());
    for (const std::string& name : permissions) {
        const auto answer = prompts.is_object() ? prompts.find(name) : prompts.end();
        const bool grant = prompts.is_object() && answer != prompts.end() && answer->is_string() &&
                           answer->get_ref<const std::string&>() == "grant";
        if (grant && !Contains(granted, name)) granted.push_back(name);
    }
    device.Set("/android/permissionsGranted", granted);

    nlohmann::json rounds = device.Find("/android/permissionRequests").value_or(nlohmann::json::array());
    if (!rounds.is_array()) rounds = nlohmann::json::array();
    rounds.push_back(permissions);
    device.Set("/android/permissionRequests", rounds);
}

}  // namespace Engine
