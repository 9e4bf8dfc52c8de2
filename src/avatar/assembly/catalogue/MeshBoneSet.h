#pragma once
// One mesh of a package item: its bones by name, the mesh, the pattern group
// it wears or its own texture, and its flags.

#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/FlagSet.h"
#include "foundation/DynamicResource.h"
#include "platform/engine/FieldCodec.h"

namespace Engine {
class Texture2D;
}

namespace Zorvik {

class MeshBoneSet {
public:
    std::vector<std::string> m_bone_list;
    DynamicResource m_mesh_res;
    std::string m_pattern_group;
    DynamicResource m_unique_texture_res;
    DynamicResource m_unique_decal_res;
    FlagSet m_flagset;

    bool hasMesh() const { return !m_mesh_res.empty(); }
    bool hasUniqueTexture() const { return !m_unique_texture_res.empty(); }
    bool hasUniqueDecal() const { return !m_unique_decal_res.empty(); }
    std::shared_ptr<Engine::Texture2D> getUniqueTexture();
    std::shared_ptr<Engine::Texture2D> getUniqueDecal();
    // The mesh: the resource when it has loaded as a mesh, else its named sub-asset.
    std::shared_ptr<Engine::Asset> getMesh() const;
    bool usesGroup(const std::string& pattern_group) const { return m_pattern_group == pattern_group; }

    void clearBones() { std::vector<std::string>().swap(m_bone_list); }
    void addBoneName(std::string name) { m_bone_list.push_back(std::move(name)); }
    const std::vector<std::string>& getAllBones() const { return m_bone_list; }
    std::string getBoneName(int index) const;
    int BonesCount() const { return static_cast<int>(m_bone_list.size()); }

    // Asks the mesh, unique texture and unique decal to prefetch; appends
    // those with a path to addTo when given.
    void prefetch(std::vector<DynamicResource*>* addTo);
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::MeshBoneSet> {
    using O = Zorvik::MeshBoneSet;
    static constexpr auto members =
        std::tuple{RecordMember{"m_bone_list", &O::m_bone_list},
                   RecordMember{"m_mesh_res", &O::m_mesh_res},
                   RecordMember{"m_pattern_group", &O::m_pattern_group},
                   RecordMember{"m_unique_texture_res", &O::m_unique_texture_res},
                   RecordMember{"m_unique_decal_res", &O::m_unique_decal_res},
                   RecordMember{"m_flagset", &O::m_flagset}};
};
