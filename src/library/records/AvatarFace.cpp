/*
 * Writes a face under four fixed keys and reads the same keys back, so a written face can be read
 * again.
 */
#include "library/records/AvatarFace.h"

namespace Zorvik {

nlohmann::json AvatarFace::ToJSON() const { return {{"accountID", accountID}, {"name", name}, {"x", x}, {"y", y}}; }

AvatarFace AvatarFace::FromJSON(const nlohmann::json& json) {
    AvatarFace face;
    if (!json.is_object()) return face;
    // Each kind is checked before get, which would throw on a mismatch; one bad member therefore
    // never costs the others.
    if (auto it = json.find("accountID"); it != json.end() && it->is_string()) face.accountID = it->get<std::string>();
    if (auto it = json.find("name"); it != json.end() && it->is_string()) face.name = it->get<std::string>();
    if (auto it = json.find("x"); it != json.end() && it->is_number()) face.x = it->get<float>();
    if (auto it = json.find("y"); it != json.end() && it->is_number()) face.y = it->get<float>();
    return face;
}

}  // namespace Zorvik
