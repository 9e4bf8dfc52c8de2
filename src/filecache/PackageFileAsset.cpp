/*
 * Reads text members out of an asset's JSON without raising on a wrong shape.
 */
#include "filecache/PackageFileAsset.h"

namespace Zorvik {

namespace {

std::optional<std::string> TextMember(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::optional<std::string> PackageFileAsset::type() const { return TextMember(obj, "type"); }

std::optional<std::string> PackageFileAsset::name() const {
    if (!obj.is_object()) return std::nullopt;
    const auto it = obj.find("name");
    if (it == obj.end()) return std::nullopt;
    // The name must be an object keyed by language: {"en": "Tree"} gives "Tree", a plain "Tree"
    // gives nothing.
    return TextMember(*it, "en");
}

}  // namespace Zorvik
