/*
 * Each record carries a type name and a NetFields tuple that pairs field names with member
 * pointers, which lets generic code go through its fields without knowing the struct.
 */
#pragma once
// Typed-value records of avatars: definition strings (live and recorded) and
// the personal-shield preference.

#include <cstdint>
#include <string_view>
#include <tuple>

#include "net/transport/NetField.h"
#include "net/transport/NetValue.h"

namespace Zorvik {

namespace Wire::AvatarCustomisation {

// A member missing from NetFields is invisible to code that works from that list, so a new field
// needs an entry there too.
struct Avatar2Data {
    static constexpr std::string_view kNetTypeName = "AvatarCustomisation.Avatar2Data";
    NetString avatar2Data;
    static constexpr auto NetFields() { return std::tuple{NetField{"avatar2Data", &Avatar2Data::avatar2Data}}; }
};

}  // namespace Wire::AvatarCustomisation

namespace Wire::NetBehaviourAvatarCustomisation {

struct RecordedAvatar {
    static constexpr std::string_view kNetTypeName = "NetBehaviourAvatarCustomisation.RecordedAvatar";
    NetString avatarSpecString;
    std::int32_t ownerClientIndex = 0;
    static constexpr auto NetFields() {
        return std::tuple{NetField{"avatarSpecString", &RecordedAvatar::avatarSpecString},
                          NetField{"ownerClientIndex", &RecordedAvatar::ownerClientIndex}};
    }
};

}  // namespace Wire::NetBehaviourAvatarCustomisation

namespace Wire::PersonalShield {

// Total follows the three choices 0 to 2, so its value equals their number.
enum class Preference : std::int32_t { None = 0, Friends = 1, Everyone = 2, Total = 3 };
// The argument only selects the overload by enum type; its value is ignored.
constexpr std::string_view NetEnumTypeName(Preference) { return "PersonalShield.Preference"; }

}  // namespace Wire::PersonalShield

}  // namespace Zorvik
