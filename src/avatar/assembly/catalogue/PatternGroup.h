#pragma once
// The patterns a mesh can wear, under one group name.

#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/PackageGroup.h"
#include "avatar/assembly/catalogue/Pattern.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

class PatternGroup : public PackageGroup {
public:
    std::string m_name;
    std::vector<std::shared_ptr<Pattern>> m_patterns;

    int PatternCount() const { return static_cast<int>(m_patterns.size()); }
    std::shared_ptr<Pattern> getPattern(int index) const;
    // Renames the group and the group of every pattern in it.
    void setName(const std::string& name);
    // Appends p when not held yet and its group is still "NULL"; then names its group.
    void addPattern(const std::shared_ptr<Pattern>& p);
    void appendToList(std::vector<std::shared_ptr<Pattern>>* list) const;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::PatternGroup> {
    using O = Zorvik::PatternGroup;
    static constexpr auto members = std::tuple{RecordMember{"m_is_primary", &O::m_is_primary},
                                               RecordMember{"m_name", &O::m_name},
                                               RecordMember{"m_patterns", &O::m_patterns}};
};
