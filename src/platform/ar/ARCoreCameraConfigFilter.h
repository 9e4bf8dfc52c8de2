#pragma once
// Which camera configurations a session may pick: a resource, a ".arfilter"
// file of JSON ({"TargetFps30": true, "TargetFps60": false,
// "DepthSensorRequired": false}); absent keys keep the defaults.

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Asset.h"

namespace Engine {

struct ResourceFile;

class ARCoreCameraConfigFilter : public Asset {
public:
    explicit ARCoreCameraConfigFilter(std::string name) : Asset(std::move(name)) {}

    bool TargetFps30 = true;
    bool TargetFps60 = true;
    bool DepthSensorRequired = false;

    // The resource kind; null for a file that is not an object of booleans.
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);
};

}  // namespace Engine
