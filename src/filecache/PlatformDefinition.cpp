/*
 * Builds a platform asset from parsed JSON, testing the kind of each value before reading it, so
 * badly shaped input leaves defaults instead of raising an exception.
 */
#include "filecache/PlatformDefinition.h"

namespace Zorvik {

std::shared_ptr<PlatformDefinition> PlatformDefinition::FromJson(std::string name, const nlohmann::json& json) {
    auto definition = std::make_shared<PlatformDefinition>(std::move(name));
    if (!json.is_object()) return definition;
    const auto platforms = json.find("Platforms");
    if (platforms == json.end() || !platforms->is_array()) return definition;
    for (const auto& entry : *platforms) {
        // An entry that is not an object still adds a default list, so Platforms keeps the length
        // and indexes of the JSON array. Non-string package names are dropped, though.
        PlatformPackageList list;
        if (entry.is_object()) {
            if (auto it = entry.find("PlatformIdentifier"); it != entry.end() && it->is_string())
                list.PlatformIdentifier = it->get<std::string>();
            if (auto it = entry.find("PackageNames"); it != entry.end() && it->is_array())
                for (const auto& packageName : *it)
                    if (packageName.is_string()) list.PackageNames.push_back(packageName.get<std::string>());
            if (auto it = entry.find("Editing"); it != entry.end() && it->is_boolean()) list.Editing = it->get<bool>();
        }
        definition->Platforms.push_back(std::move(list));
    }
    return definition;
}

}  // namespace Zorvik
