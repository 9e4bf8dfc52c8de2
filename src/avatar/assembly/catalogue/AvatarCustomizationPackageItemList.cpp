/*
 * Registers the item-list component with the engine under a string name, pairing its list and
 * parent reference with literal field keys.
 */
#include "avatar/assembly/catalogue/AvatarCustomizationPackageItemList.h"

#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(
    Zorvik::AvatarCustomizationPackageItemList, "Zorvik.AvatarCustomizationPackageItemList",
    Engine::Field("m_list", &Zorvik::AvatarCustomizationPackageItemList::m_list),
    Engine::Field("m_parent_package", &Zorvik::AvatarCustomizationPackageItemList::m_parent_package));
