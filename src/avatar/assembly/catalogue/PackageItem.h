#pragma once
// Base of the package records that can be new to the user (items, patterns,
// blend-shape sets): their package and group, set at load, and the short id
// that names their seen flag in the profile.

#include <memory>
#include <string>

#include "avatar/assembly/catalogue/PackageGroup.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarCustomizationPackage;

class PackageItem {
public:
    static constexpr const char* C_NULL_ID = "NULL";
    static constexpr const char* C_ID_PREFIX = "a2_";
    static constexpr const char* C_DEFAULT_ID = "_DEFAULT";

    virtual ~PackageItem() = default;

    Engine::Ref<AvatarCustomizationPackage> m_owner;
    std::weak_ptr<PackageGroup> m_package_group;
    std::string m_short_ID;

    static bool isDefaultID(const std::string& short_id) { return short_id == C_DEFAULT_ID; }
    bool isShortIDMatch(const std::string& short_id) const { return m_short_ID == short_id; }
    // The primary flag of the record's group; without a group an error and false.
    bool isPrimaryItem() const;
};

}  // namespace Zorvik
