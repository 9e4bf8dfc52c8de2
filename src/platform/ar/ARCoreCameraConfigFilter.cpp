/*
 * Turns a JSON resource file into a camera filter asset, starting from the class defaults and
 * overwriting the flags the file gives.
 */
#include "platform/ar/ARCoreCameraConfigFilter.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace Engine {

std::shared_ptr<Asset> ARCoreCameraConfigFilter::FromFile(const ResourceFile& file) {
    // With exceptions off, malformed text gives a discarded value, which the object test below
    // also refuses.
    const nlohmann::json j = nlohmann::json::parse(file.contents, nullptr, false);
    if (!j.is_object()) {
        Debug::LogError("Camera config filter '" + file.file.string() + "' is not a JSON object");
        return nullptr;
    }
    auto filter = std::make_shared<ARCoreCameraConfigFilter>(file.name);
    // A key that is absent or not a boolean leaves its default.
    auto flag = [&](const char* key, bool& value) {
        if (auto it = j.find(key); it != j.end() && it->is_boolean()) value = it->get<bool>();
    };
    flag("TargetFps30", filter->TargetFps30);
    flag("TargetFps60", filter->TargetFps60);
    flag("DepthSensorRequired", filter->DepthSensorRequired);
    return filter;
}

}  // namespace Engine
