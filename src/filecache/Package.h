#pragma once
// One content package of the user's files document: its id, whether the
// user owns it, its metadata and the file ids of its bundles.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/EventArgs.h"

namespace Zorvik {

class Package {
public:
    Package() = default;
    // Reads "owned", "metadata" and "files" with their defaults; members of
    // the wrong kind count as missing.
    Package(std::string id, const nlohmann::json& json);

    std::string id;
    bool owned = false;
    nlohmann::json metadata = nlohmann::json::object();
    std::map<std::string, std::string> files;  // file id -> text (kept, not read)

    // Whether the package suits this device's graphics quality. This build's
    // devices cannot choose their quality, so every package applies.
    bool applicable() const;
    std::string ToString() const;

    // The graphics quality as packages see it: the experiences' quality
    // setting installs whether SD is chosen (none installed: SD, the default)
    // and sends its change event as a QualityChanged.
    struct QualityChanged : EventArgs {};
    using QualitySource = std::function<bool()>;
    static void SetQualitySource(QualitySource isSD);
    static bool QualityIsSD();
};

}  // namespace Zorvik
