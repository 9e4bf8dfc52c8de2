#pragma once
// Base of the groups of a package (item lists, pattern groups, blend-shape
// groups): only members of primary groups can be new to the user.

namespace Zorvik {

class PackageGroup {
public:
    virtual ~PackageGroup() = default;
    bool m_is_primary = false;

    bool isPrimaryGroup() const { return m_is_primary; }
    void setPrimary(bool is_primary) { m_is_primary = is_primary; }
};

}  // namespace Zorvik
