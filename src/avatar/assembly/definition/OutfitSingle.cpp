/*
 * Writes and reads a garment block whose length varies: the pattern takes two fields, or one when
 * it is the unique tag. The reader therefore looks up the item first, since its first mesh decides
 * how the pattern fields are treated. Every pattern field present has to be consumed before the
 * three colours, or they would be read from the wrong place.
 */
#include "avatar/assembly/definition/OutfitSingle.h"

namespace Zorvik {

void OutfitSingle::init() {
    m_item = std::make_shared<AvatarPackageItem>();
    m_patterns = {std::make_shared<Pattern>()};
    m_colors = {ColorSet{}};
}

void OutfitSingle::getCustomization(std::string& builder) const {
    append(builder, writesFirstForNull() ? idOrFirst() : (m_item ? m_item->m_id : PackageItem::C_NULL_ID));
    const MeshBoneSet* mesh0 = getMeshBoneSet(0);
    const Pattern* pattern = m_patterns.empty() ? nullptr : m_patterns[0].get();
    if (!mesh0) {
        append(builder, PackageItem::C_NULL_ID);
        append(builder, PackageItem::C_NULL_ID);
    } else if (mesh0->hasUniqueTexture() || (pattern && pattern->m_group == c_unique_tex_tag)) {
        append(builder, c_unique_tex_tag);
    } else {
        append(builder, pattern ? pattern->m_group : PackageItem::C_NULL_ID);
        append(builder, pattern ? pattern->m_name : PackageItem::C_NULL_ID);
    }
    const ColorSet empty;
    const ColorSet& c = m_colors.empty() ? empty : m_colors[0];
    append(builder, c.m_main.ToString());
    append(builder, c.m_accent1.ToString());
    append(builder, c.m_accent2.ToString());
}

void OutfitSingle::setCustomization(std::string& definition) {
    ensureSlots();
    m_item = itemById(readId(definition));
    AvatarCustomizationDatabase* db = database();
    const MeshBoneSet* mesh0 = getMeshBoneSet(0);
    if (!mesh0 || !mesh0->hasUniqueTexture()) {
        std::string g = readId(definition);
        const bool readUnique = g == c_unique_tex_tag;
        const std::string meshGroup = mesh0 ? mesh0->m_pattern_group : std::string();
        // The mesh decides the group, not the string. If the mesh wants "A" and the string says
        // "B", "x", pattern "x" is looked up in "A".
        if (g != meshGroup) g = meshGroup;
        if (g != c_unique_tex_tag) {
            // The tag stands alone with no name after it; reading one here would swallow the main
            // colour.
            if (!readUnique) {
                const std::string name = readId(definition);
                m_patterns[0] = db ? db->getPattern(g, name) : std::make_shared<Pattern>();
            }
            // Catches a pattern kept from before, or a lookup result, that is of another group or
            // has the null name, and takes the group's first pattern instead.
            if (m_patterns[0]->m_group != g || m_patterns[0]->m_name == PackageItem::C_NULL_ID)
                m_patterns[0] = db ? db->getFirstPatternInGroup(g) : std::make_shared<Pattern>();
        }
    } else if (readId(definition) != c_unique_tex_tag) {
        // The item has its own texture but the string named a pattern group, so the name that
        // follows is read and dropped to reach the colours.
        getNextSubstring(definition);
    }
    ColorSet colors;
    colors.m_main = readColor(definition, "HueFull");
    colors.m_accent1 = readColor(definition, "HueFull");
    colors.m_accent2 = readColor(definition, "HueFull");
    m_colors[0] = std::move(colors);
}

}  // namespace Zorvik
