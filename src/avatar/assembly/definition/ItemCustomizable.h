#pragma once
// A part made of a package item: the item, a pattern and a colour set per
// mesh, and the questions about the item's flags that the rebuild asks.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/AvatarPackageItem.h"
#include "avatar/assembly/catalogue/Pattern.h"
#include "avatar/assembly/definition/Customizable.h"
#include "platform/math/Color.h"

namespace Zorvik {

class ItemCustomizable : public Customizable {
public:
    using ItemType = AvatarCustomizationDatabase::ItemType;
    static constexpr const char* c_unique_tex_tag = "UNIQUE";

    ItemType m_type = ItemType::INVALID;
    std::shared_ptr<AvatarPackageItem> m_item = std::make_shared<AvatarPackageItem>();
    std::vector<std::shared_ptr<Pattern>> m_patterns;
    std::vector<ColorSet> m_colors;

    void prefetch(std::vector<DynamicResource*>* addTo) override;

    const MeshBoneSet* getMeshBoneSet(int mesh_index) const { return m_item ? m_item->getMeshBoneSet(mesh_index) : nullptr; }
    std::shared_ptr<Engine::Texture2D> getTexture(int mesh_index);
    std::shared_ptr<Engine::Texture2D> getDecal(int mesh_index);
    // (1, 0, 1, 0.25) out of range.
    Engine::Color getColor(int mesh_index, int type) const;
    bool hasFlag(int mesh_index, const std::string& flag) const;
    std::optional<std::string> getFlagBeginningWith(int mesh_index, const std::string& flag) const;
    bool ignoreInRandomise() const { return hasFlag(0, "NRAND"); }
    int meshCount() const { return m_item ? m_item->MeshBoneSetCount() : 0; }

protected:
    // The item of m_type with that id (the placeholder when none has it).
    std::shared_ptr<AvatarPackageItem> itemById(const std::string& id) const;
    // The id written for the held item, with "NULL" as the first item of the type.
    std::string idOrFirst() const;
    void ensureSlots();
};

}  // namespace Zorvik
