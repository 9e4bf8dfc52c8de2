/*
 * Turns one experience's JSON object into its feature record without ever complaining: a key that
 * is missing or of the wrong type counts as not given.
 */
#include "experiences/ExperienceFeatures.h"

namespace Zorvik {

namespace {

bool Flag(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::string> Text(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

ExperienceFeatures::ExperienceFeatures(const nlohmann::json& json) {
    if (!json.is_object()) return;
    // Static so that the reference c stays valid when there is no capabilities object.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    const auto caps = json.find("capabilities");
    const nlohmann::json& c = caps != json.end() && caps->is_object() ? *caps : kEmpty;
    canView2D = Flag(c, "canView2D");
    canView3D = Flag(c, "canView3D");
    roomScale = Flag(c, "roomScale");
    notAR = Flag(c, "notAR");
    isTheatre = Flag(c, "isTheatre");
    packageID = Text(json, "package");
    imageID = Text(json, "image");
    thumbnailID = Text(json, "thumbnail");
    fileID = Text(json, "file");
    filename = Text(json, "fileName");
    stub = Text(json, "stub");
    // An object without a string under name.en gives an empty name, whereas JSON that is no object
    // has returned above and leaves the name absent.
    name = std::string();
    if (const auto n = json.find("name"); n != json.end() && n->is_object())
        if (auto en = Text(*n, "en")) name = std::move(en);
}

}  // namespace Zorvik
