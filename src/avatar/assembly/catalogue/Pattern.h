#pragma once
// A recolourable mask texture of a garment (with an optional decal), named
// within its pattern group. A new one is the empty pattern: name and group "NULL".

#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/FlagSet.h"
#include "avatar/assembly/catalogue/PackageItem.h"
#include "foundation/DynamicResource.h"
#include "platform/engine/FieldCodec.h"

namespace Engine {
class Texture2D;
}

namespace Zorvik {

class Pattern : public PackageItem {
public:
    std::string m_name = C_NULL_ID;
    std::string m_group = C_NULL_ID;
    DynamicResource m_texture_res;
    DynamicResource m_decal_res;
    DynamicResource m_icon_res;
    FlagSet m_flagset;
    float SpecMult = 1000;

    bool isSameAs(const Pattern& other) const { return m_name == other.m_name && m_group == other.m_group; }
    bool belongsTo(const std::string& group_name) const { return m_group == group_name; }
    bool hasTexture() const { return !m_texture_res.empty(); }
    bool hasDecal() const { return !m_decal_res.empty(); }
    bool hasIcon() const { return !m_icon_res.empty(); }
    std::shared_ptr<Engine::Texture2D> getTexture();
    std::shared_ptr<Engine::Texture2D> getDecal();
    std::shared_ptr<Engine::Texture2D> getIcon();
    // Texture and decal, as textures.
    void prefetch(std::vector<DynamicResource*>* addTo);
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::Pattern> {
    using O = Zorvik::Pattern;
    static constexpr auto members = std::tuple{
        RecordMember{"m_short_ID", &O::m_short_ID}, RecordMember{"m_name", &O::m_name},
        RecordMember{"m_group", &O::m_group},       RecordMember{"m_texture_res", &O::m_texture_res},
        RecordMember{"m_decal_res", &O::m_decal_res}, RecordMember{"m_icon_res", &O::m_icon_res},
        RecordMember{"m_flagset", &O::m_flagset},   RecordMember{"SpecMult", &O::SpecMult}};
};
