/*
 * Holds the weights as index and value pairs, beside an icon that is looked up only on request.
 * The FieldRecord specialisations at the end pair stored members with their field names; the owner
 * and group links inherited from PackageItem are not among them.
 */
#pragma once
// A named set of blend-shape weights of the face mesh (one face part's
// shape). A new one is the empty set: name "NONE", id "NULL".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/PackageItem.h"
#include "foundation/DynamicResource.h"
#include "platform/engine/FieldCodec.h"

namespace Engine {
class Texture2D;
}

namespace Zorvik {

class BlendShapeSet : public PackageItem {
public:
    struct BlendIndexPair {
        // The default lies outside any zero-based index, so an unset pair cannot pass for shape 0.
        std::int32_t blend_index = -1;
        float blend_value = 0;
    };

    std::string m_name = "NONE";
    std::string m_id = C_NULL_ID;
    DynamicResource m_icon_res;
    std::vector<BlendIndexPair> m_blend_list;

    int BlendCount() const { return static_cast<int>(m_blend_list.size()); }
    std::shared_ptr<Engine::Texture2D> getIcon();
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::BlendShapeSet::BlendIndexPair> {
    using O = Zorvik::BlendShapeSet::BlendIndexPair;
    static constexpr auto members =
        std::tuple{RecordMember{"blend_index", &O::blend_index}, RecordMember{"blend_value", &O::blend_value}};
};

template <>
struct Engine::FieldRecord<Zorvik::BlendShapeSet> {
    using O = Zorvik::BlendShapeSet;
    // A member added to the class is not part of this record until it is listed here.
    static constexpr auto members =
        std::tuple{RecordMember{"m_short_ID", &O::m_short_ID}, RecordMember{"m_name", &O::m_name},
                   RecordMember{"m_id", &O::m_id}, RecordMember{"m_icon_res", &O::m_icon_res},
                   RecordMember{"m_blend_list", &O::m_blend_list}};
};
