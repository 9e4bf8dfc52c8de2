/*
 * Keeps shared pointers to the sets, which appendToList hands out without copying the sets
 * themselves. The primary flag comes from PackageGroup, and PackageItem::isPrimaryItem reads it
 * through an item's weak link to its group.
 */
#pragma once
// The blend-shape sets of one face part ("Ears", "Eyes", "Noses", ...).

#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/BlendShapeSet.h"
#include "avatar/assembly/catalogue/PackageGroup.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

class BlendShapeSetGroup : public PackageGroup {
public:
    std::string m_name = PackageItem::C_NULL_ID;
    std::vector<std::shared_ptr<BlendShapeSet>> m_blend_groups;

    int SetCount() const { return static_cast<int>(m_blend_groups.size()); }
    void appendToList(std::vector<std::shared_ptr<BlendShapeSet>>* list) const;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::BlendShapeSetGroup> {
    using O = Zorvik::BlendShapeSetGroup;
    // The flag is inherited, so &O::m_is_primary has the type bool PackageGroup::*, and
    // RecordMember has to accept a pointer to a base-class member.
    static constexpr auto members = std::tuple{RecordMember{"m_is_primary", &O::m_is_primary},
                                               RecordMember{"m_name", &O::m_name},
                                               RecordMember{"m_blend_groups", &O::m_blend_groups}};
};
