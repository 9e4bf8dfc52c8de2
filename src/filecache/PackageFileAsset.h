#pragma once
// One asset a package file's metadata lists, as the content library hands
// it out: the package file it belongs to and the asset's own JSON object.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace Zorvik {

class PackageFileAsset {
public:
    PackageFileAsset() = default;
    PackageFileAsset(std::string fileID, nlohmann::json obj) : fileID(std::move(fileID)), obj(std::move(obj)) {}

    std::string fileID;
    nlohmann::json obj = nlohmann::json::object();

    // The object's "type"; nothing when it is missing or not a text.
    std::optional<std::string> type() const;
    // The English text of the object's "name"; nothing when either is missing.
    std::optional<std::string> name() const;
};

}  // namespace Zorvik
