/*
 * Keeps a hair item, its three colours and a band item derived from the hair. The band is not part
 * of the definition: it is worked out again from the item's flags whenever a definition is read,
 * and it is prefetched along with the hair. The pattern slot is filled but never written to the
 * string.
 */
#include "avatar/assembly/definition/Hair.h"

namespace Zorvik {

void Hair::init() {
    m_item = std::make_shared<AvatarPackageItem>();
    m_patterns = {std::make_shared<Pattern>()};
    ColorSet colors;
    colors.m_main = defaultColorOf("HairColor");
    colors.m_accent1 = defaultColorOf("HairColor");
    colors.m_accent2 = defaultColorOf("HairColor");
    m_colors = {std::move(colors)};
    m_band_item.reset();
}

void Hair::getCustomization(std::string& builder) const {
    append(builder, m_item ? m_item->m_id : PackageItem::C_NULL_ID);
    const ColorSet empty;
    const ColorSet& c = m_colors.empty() ? empty : m_colors[0];
    append(builder, c.m_main.ToString());
    append(builder, c.m_accent1.ToString());
    append(builder, c.m_accent2.ToString());
}

void Hair::setCustomization(std::string& definition) {
    ensureSlots();
    m_item = itemById(readId(definition));
    ColorSet colors;
    colors.m_main = readColor(definition, "HairColor");
    colors.m_accent1 = readColor(definition, "HairColor");
    colors.m_accent2 = readColor(definition, "HairColor");
    m_colors[0] = std::move(colors);
    // This must come after m_item is replaced, since the band is looked up from the flags of the
    // new item's first mesh.
    refreshBandInformation();
}

void Hair::prefetch(std::vector<DynamicResource*>* addTo) {
    ItemCustomizable::prefetch(addTo);
    if (m_band_item) m_band_item->prefetch(addTo);
}

void Hair::refreshBandInformation() {
    const auto flag = meshCount() > 0 ? getFlagBeginningWith(0, "BAND:") : std::nullopt;
    if (!flag) {
        // A hair without the flag must drop the band of the hair held before it.
        m_band_item.reset();
        return;
    }
    AvatarCustomizationDatabase* db = database();
    // Skips the five characters of "BAND:", so a flag "BAND:abc" asks for the item with id "abc".
    const std::string id = flag->substr(5);
    m_band_item = db ? db->getPackageItem(ItemType::Other, id) : std::make_shared<AvatarPackageItem>();
}

bool Hair::isBald() const {
    const MeshBoneSet* m = getMeshBoneSet(0);
    // No mesh set at index 0 counts as not bald; only a set that is there but holds no mesh does.
    return m && !m->hasMesh();
}

}  // namespace Zorvik
