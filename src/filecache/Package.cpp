#include "filecache/Package.h"

namespace Zorvik {

Package::Package(std::string packageID, const nlohmann::json& json) : id(std::move(packageID)) {
    if (!json.is_object()) return;
    if (auto it = json.find("owned"); it != json.end() && it->is_boolean()) owned = it->get<bool>();
    if (auto it = json.find("metadata"); it != json.end() && it->is_object()) metadata = *it;
    if (auto it = json.find("files"); it != json.end() && it->is_object())
        for (const auto& [fileID, text] : it->items())
            files[fileID] = text.is_string() ? text.get<std::string>() : text.dump();
}

bool Package::applicable() const {
    // The quality limit only counts on devices that let the user choose the
    // graphics quality; none of this build's do.
    constexpr bool kCanChooseQuality = false;
    return !kCanChooseQuality || !metadata.contains("quality");
}

std::string Package::ToString() const { return "Package " + id + " (" + std::to_string(files.size()) + " files)"; }

}  // namespace Zorvik
