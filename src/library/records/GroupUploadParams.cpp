/*
 * Converts the parameters of a group upload to JSON and back, leaving each face to AvatarFace.
 */
#include "library/records/GroupUploadParams.h"

#include <limits>

namespace Zorvik {

nlohmann::json GroupUploadParams::ToJSON() const {
    nlohmann::json faces = nlohmann::json::array();
    for (const auto& u : users) faces.push_back(u.ToJSON());
    return {{"timeTaken", timeTaken}, {"experienceID", experienceID}, {"users", faces}};
}

std::optional<GroupUploadParams> GroupUploadParams::FromJSON(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    GroupUploadParams p;
    if (auto it = json.find("timeTaken"); it != json.end() && it->is_number_integer()) {
        // Read as 64 bits first, so that 3000000000 is seen to be out of range and leaves
        // timeTaken at 0 instead of being narrowed to a wrong time.
        const auto v = it->get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            p.timeTaken = static_cast<std::int32_t>(v);
    }
    if (auto it = json.find("experienceID"); it != json.end() && it->is_string())
        p.experienceID = it->get<std::string>();
    // An element that is no object still adds a default face, so positions in users match the
    // array.
    if (auto it = json.find("users"); it != json.end() && it->is_array())
        for (const auto& u : *it) p.users.push_back(AvatarFace::FromJSON(u));
    return p;
}

}  // namespace Zorvik
