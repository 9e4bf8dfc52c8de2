#pragma once
// One face of a group picture: who, and where the head was in the selfie
// camera's viewport (0 to 1 from the bottom left).

#include <nlohmann/json.hpp>
#include <string>

namespace Zorvik {

class AvatarFace {
public:
    std::string accountID;
    std::string name;
    float x = 0;
    float y = 0;

    nlohmann::json ToJSON() const;
    // Missing or mistyped members keep their defaults.
    static AvatarFace FromJSON(const nlohmann::json& json);
    bool operator==(const AvatarFace&) const = default;
};

}  // namespace Zorvik
