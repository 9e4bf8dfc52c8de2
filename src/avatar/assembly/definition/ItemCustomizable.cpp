/*
 * Answers questions about an item by mesh index and gives derived parts their item lookup.
 * Textures and decals come from the item when it has its own for that mesh, otherwise from the
 * pattern at the same index. Reading a definition relies on ensureSlots() and itemById(), writing
 * on idOrFirst(), and all lookups by id go through m_type.
 */
#include "avatar/assembly/definition/ItemCustomizable.h"

#include "platform/render/Texture2D.h"

namespace Zorvik {

void ItemCustomizable::prefetch(std::vector<DynamicResource*>* addTo) {
    if (m_item) m_item->prefetch(addTo);
    for (auto& p : m_patterns)
        if (p) p->prefetch(addTo);
}

std::shared_ptr<Engine::Texture2D> ItemCustomizable::getTexture(int mesh_index) {
    if (mesh_index < 0) return nullptr;
    if (m_item && m_item->hasUniqueTexture(mesh_index)) return m_item->getUniqueTexture(mesh_index);
    if (static_cast<std::size_t>(mesh_index) < m_patterns.size() && m_patterns[mesh_index])
        return m_patterns[mesh_index]->getTexture();
    return nullptr;
}

std::shared_ptr<Engine::Texture2D> ItemCustomizable::getDecal(int mesh_index) {
    if (mesh_index < 0) return nullptr;
    // The test is on the unique texture, not on a unique decal: once the item brings its own
    // texture, the pattern's decal is not used, whatever getUniqueDecal() returns.
    if (m_item && m_item->hasUniqueTexture(mesh_index)) return m_item->getUniqueDecal(mesh_index);
    if (static_cast<std::size_t>(mesh_index) < m_patterns.size() && m_patterns[mesh_index])
        return m_patterns[mesh_index]->getDecal();
    return nullptr;
}

Engine::Color ItemCustomizable::getColor(int mesh_index, int type) const {
    if (mesh_index < 0 || static_cast<std::size_t>(mesh_index) >= m_colors.size() || type < 0 || type > 2)
        return Engine::Color(1, 0, 1, 0.25f);
    // The cast lets at() be called from this const method; the bounds check above keeps type
    // within 0 to 2.
    return const_cast<ColorSet&>(m_colors[mesh_index]).at(type).color();
}

bool ItemCustomizable::hasFlag(int mesh_index, const std::string& flag) const {
    return m_item && m_item->hasFlag(mesh_index, flag);
}

std::optional<std::string> ItemCustomizable::getFlagBeginningWith(int mesh_index, const std::string& flag) const {
    const MeshBoneSet* m = getMeshBoneSet(mesh_index);
    return m ? m->m_flagset.getFlagBeginningWith(flag) : std::nullopt;
}

std::shared_ptr<AvatarPackageItem> ItemCustomizable::itemById(const std::string& id) const {
    AvatarCustomizationDatabase* db = database();
    // Without a database the caller gets a fresh placeholder rather than a null pointer.
    return db ? db->getPackageItem(m_type, id) : std::make_shared<AvatarPackageItem>();
}

std::string ItemCustomizable::idOrFirst() const {
    // A missing item is treated like one with the null id, so both take the fallback to the first
    // item.
    const std::string id = m_item ? m_item->m_id : PackageItem::C_NULL_ID;
    if (id != PackageItem::C_NULL_ID) return id;
    AvatarCustomizationDatabase* db = database();
    return db ? db->getFirstPackageItem(m_type)->m_id : id;
}

// Makes the item and index 0 of both vectors usable for code that assigns by index; whatever is
// already there is kept.
void ItemCustomizable::ensureSlots() {
    if (!m_item) m_item = std::make_shared<AvatarPackageItem>();
    if (m_patterns.empty()) m_patterns.push_back(std::make_shared<Pattern>());
    if (m_colors.empty()) m_colors.emplace_back();
}

}  // namespace Zorvik
