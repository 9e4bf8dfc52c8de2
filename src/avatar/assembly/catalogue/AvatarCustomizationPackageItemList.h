#pragma once
// The component on a type-named child of a package template ("Hair",
// "Undertop", ...) holding that type's items.

#include <memory>

#include "avatar/assembly/catalogue/AvatarPackageItemList.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarCustomizationPackage;

class AvatarCustomizationPackageItemList : public BaseComponent {
public:
    std::shared_ptr<AvatarPackageItemList> m_list = std::make_shared<AvatarPackageItemList>();
    Engine::Ref<AvatarCustomizationPackage> m_parent_package;  // authored; nothing reads it
};

}  // namespace Zorvik
