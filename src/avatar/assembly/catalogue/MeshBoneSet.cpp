/*
 * Turns the resources of one mesh record into assets and bounds the lookup of bones by index. The
 * mesh has a route of its own in getMesh, while the two textures are fetched directly.
 */
#include "avatar/assembly/catalogue/MeshBoneSet.h"

#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace Zorvik {

std::shared_ptr<Engine::Texture2D> MeshBoneSet::getUniqueTexture() { return m_unique_texture_res.get<Engine::Texture2D>(); }

std::shared_ptr<Engine::Texture2D> MeshBoneSet::getUniqueDecal() { return m_unique_decal_res.get<Engine::Texture2D>(); }

std::shared_ptr<Engine::Asset> MeshBoneSet::getMesh() const {
    // A mesh already loaded into the resource is the mesh itself.
    if (auto loaded = std::dynamic_pointer_cast<Engine::Mesh>(m_mesh_res.m_resource)) return loaded;
    return m_mesh_res.getNamed<Engine::Asset>();
}

std::string MeshBoneSet::getBoneName(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge number. Either way out
    // of the list gives an empty name.
    if (index < 0 || static_cast<std::size_t>(index) >= m_bone_list.size()) return {};
    return m_bone_list[static_cast<std::size_t>(index)];
}

void MeshBoneSet::prefetch(std::vector<DynamicResource*>* addTo) {
    // The pointers handed to addTo point at members, so this object must stay in place while the
    // caller uses them.
    for (DynamicResource* r : {&m_mesh_res, &m_unique_texture_res, &m_unique_decal_res}) {
        if (r->empty()) continue;
        if (r == &m_mesh_res)
            r->prefetch<Engine::Mesh>();
        else
            r->prefetch<Engine::Texture2D>();
        if (addTo) addTo->push_back(r);
    }
}

}  // namespace Zorvik
