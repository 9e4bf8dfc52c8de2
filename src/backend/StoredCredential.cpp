#include "backend/StoredCredential.h"

namespace Zorvik {

namespace {
std::optional<std::string> Read(const nlohmann::json& json, const char* key) {
    if (!json.is_object()) return std::nullopt;
    auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
nlohmann::json Write(const std::optional<std::string>& value) { return value ? nlohmann::json(*value) : nullptr; }
}  // namespace

StoredCredential::StoredCredential(const nlohmann::json& json)
    : id(Read(json, "id")),
      name(Read(json, "name")),
      token(Read(json, "token")),
      email(Read(json, "email")),
      picture(Read(json, "picture")) {}

nlohmann::json StoredCredential::ToJSON() const {
    return {{"id", Write(id)}, {"name", Write(name)}, {"token", Write(token)}, {"email", Write(email)},
            {"picture", Write(picture)}};
}

}  // namespace Zorvik
