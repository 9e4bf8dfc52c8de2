/*
 * Answers questions about a wearable's meshes by index and loads its icon on request. The per-mesh
 * getters go through getMeshBoneSet, which does the range check, and turn a miss into none, false
 * or an empty value.
 */
#include "avatar/assembly/catalogue/AvatarPackageItem.h"

#include "platform/render/Texture2D.h"

namespace Zorvik {

std::shared_ptr<Engine::Texture2D> AvatarPackageItem::getIcon() { return m_icon_res.get<Engine::Texture2D>(); }

// With two meshes, 0 and 1 give a pointer while -1 and 2 give none. The pointer aims into
// m_mesh_list, so resizing that list can leave it dangling.
MeshBoneSet* AvatarPackageItem::getMeshBoneSet(int mesh_index) {
    if (mesh_index < 0 || static_cast<std::size_t>(mesh_index) >= m_mesh_list.size()) return nullptr;
    return &m_mesh_list[static_cast<std::size_t>(mesh_index)];
}

const MeshBoneSet* AvatarPackageItem::getMeshBoneSet(int mesh_index) const {
    // The cast selects the non-const overload; without it this would call itself forever. That
    // overload must therefore stay free of writes.
    return const_cast<AvatarPackageItem*>(this)->getMeshBoneSet(mesh_index);
}

std::shared_ptr<Engine::Asset> AvatarPackageItem::getMesh(int mesh_index) const {
    const MeshBoneSet* m = getMeshBoneSet(mesh_index);
    return m ? m->getMesh() : nullptr;
}

std::vector<std::string> AvatarPackageItem::getMeshBoneList(int mesh_index) const {
    const MeshBoneSet* m = getMeshBoneSet(mesh_index);
    return m ? m->m_bone_list : std::vector<std::string>();
}

// An empty result can mean a bad index or a mesh whose group is empty.
std::string AvatarPackageItem::getPatternGroup(int mesh_index) const {
    const MeshBoneSet* m = getMeshBoneSet(mesh_index);
    return m ? m->m_pattern_group : std::string();
}

bool AvatarPackageItem::hasUniqueTexture(int mesh_index) const {
    const MeshBoneSet* m = getMeshBoneSet(mesh_index);
    return m && m->hasUniqueTexture();
}

std::shared_ptr<Engine::Texture2D> AvatarPackageItem::getUniqueTexture(int mesh_index) {
    MeshBoneSet* m = getMeshBoneSet(mesh_index);
    return m ? m->getUniqueTexture() : nullptr;
}

std::shared_ptr<Engine::Texture2D> AvatarPackageItem::getUniqueDecal(int mesh_index) {
    MeshBoneSet* m = getMeshBoneSet(mesh_index);
    return m ? m->getUniqueDecal() : nullptr;
}

bool AvatarPackageItem::hasFlag(const std::string& flag) const {
    for (const auto& m : m_mesh_list)
        if (m.m_flagset.hasFlag(flag)) return true;
    return false;
}

bool AvatarPackageItem::hasFlag(int mesh_index, const std::string& flag) const {
    const MeshBoneSet* m = getMeshBoneSet(mesh_index);
    return m && m->m_flagset.hasFlag(flag);
}

// m_icon_res is not passed on here.
void AvatarPackageItem::prefetch(std::vector<DynamicResource*>* addTo) {
    for (auto& m : m_mesh_list) m.prefetch(addTo);
}

}  // namespace Zorvik
