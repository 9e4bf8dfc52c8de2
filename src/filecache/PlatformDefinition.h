#pragma once
// A data asset listing, per platform, the packages built for it. Kept for
// the content build; the app does not read it while running.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace Zorvik {

class PlatformDefinition : public Engine::Asset {
public:
    struct PlatformPackageList {
        std::string PlatformIdentifier;
        std::vector<std::string> PackageNames;
        bool Editing = false;
    };

    explicit PlatformDefinition(std::string name) : Engine::Asset(std::move(name)) {}

    // Reads {"Platforms": [{"PlatformIdentifier", "PackageNames", "Editing"}]};
    // members missing or of the wrong kind take their defaults.
    static std::shared_ptr<PlatformDefinition> FromJson(std::string name, const nlohmann::json& json);

    std::vector<PlatformPackageList> Platforms;
};

}  // namespace Zorvik
