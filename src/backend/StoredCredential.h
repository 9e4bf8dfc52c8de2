#pragma once
// One saved login of the device: the account's id, display name, token,
// e-mail address and profile picture file id. Its JSON form is an object with
// exactly the keys "id", "name", "token", "email" and "picture", each a
// string or null. In memory the token is in clear; Account seals it at rest.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Zorvik {

class StoredCredential {
public:
    explicit StoredCredential(std::string id) : id(std::move(id)) {}
    // A missing key, or one that is not a string, reads as none.
    explicit StoredCredential(const nlohmann::json& json);

    nlohmann::json ToJSON() const;

    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> token;
    std::optional<std::string> email;
    std::optional<std::string> picture;
};

}  // namespace Zorvik
