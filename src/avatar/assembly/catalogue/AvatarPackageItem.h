#pragma once
// A wearable of a package (garment, hair, glasses, band...): its id in
// definition strings, its meshes (mesh 0 the main one) and the body pieces
// it hides. A new one is the empty placeholder: name "NONE", id "NULL".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/HideType.h"
#include "avatar/assembly/catalogue/MeshBoneSet.h"
#include "avatar/assembly/catalogue/PackageItem.h"
#include "foundation/DynamicResource.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

class AvatarPackageItem : public PackageItem {
public:
    std::string m_name = "NONE";
    std::string m_id = C_NULL_ID;
    DynamicResource m_icon_res;
    std::vector<MeshBoneSet> m_mesh_list;
    HideType m_hide_type = HideType::None;

    int MeshBoneSetCount() const { return static_cast<int>(m_mesh_list.size()); }
    // Mesh n, or none out of range.
    MeshBoneSet* getMeshBoneSet(int mesh_index);
    const MeshBoneSet* getMeshBoneSet(int mesh_index) const;
    std::shared_ptr<Engine::Asset> getMesh(int mesh_index) const;
    std::vector<std::string> getMeshBoneList(int mesh_index) const;
    std::string getPatternGroup(int mesh_index) const;
    bool hasUniqueTexture(int mesh_index) const;
    std::shared_ptr<Engine::Texture2D> getUniqueTexture(int mesh_index);
    std::shared_ptr<Engine::Texture2D> getUniqueDecal(int mesh_index);
    std::shared_ptr<Engine::Texture2D> getIcon();
    // Any mesh has the flag.
    bool hasFlag(const std::string& flag) const;
    bool hasFlag(int mesh_index, const std::string& flag) const;
    bool ignoreInRandomise() const { return hasFlag(0, "NRAND"); }
    // Every mesh's resources, in order.
    void prefetch(std::vector<DynamicResource*>* addTo);
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::AvatarPackageItem> {
    using O = Zorvik::AvatarPackageItem;
    static constexpr auto members =
        std::tuple{RecordMember{"m_short_ID", &O::m_short_ID}, RecordMember{"m_name", &O::m_name},
                   RecordMember{"m_id", &O::m_id},           RecordMember{"m_icon_res", &O::m_icon_res},
                   RecordMember{"m_mesh_list", &O::m_mesh_list}, RecordMember{"m_hide_type", &O::m_hide_type}};
};
