#pragma once
// What a group picture's upload carries to its after-upload step: when it
// was taken, in which experience, and the faces in it.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "library/records/AvatarFace.h"

namespace Zorvik {

class GroupUploadParams {
public:
    std::int32_t timeTaken = 0;
    std::string experienceID;
    std::vector<AvatarFace> users;

    nlohmann::json ToJSON() const;
    // None for anything but an object; unknown members are ignored.
    static std::optional<GroupUploadParams> FromJSON(const nlohmann::json& json);
    bool operator==(const GroupUploadParams&) const = default;
};

}  // namespace Zorvik
