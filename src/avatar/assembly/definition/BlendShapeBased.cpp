/*
 * Writes and reads a face part's block; reading takes the id off the front of the text, and
 * without a database the part gets an empty set.
 */
#include "avatar/assembly/definition/BlendShapeBased.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"

namespace Zorvik {

void BlendShapeBased::getCustomization(std::string& builder) const {
    append(builder, m_blend_set ? m_blend_set->m_id : PackageItem::C_NULL_ID);
}

void BlendShapeBased::setCustomization(std::string& definition) {
    const std::string id = readId(definition);
    AvatarCustomizationDatabase* db = database();
    m_blend_set = db ? db->getBlendShapeSet(m_group_name, id) : std::make_shared<BlendShapeSet>();
}

}  // namespace Zorvik
