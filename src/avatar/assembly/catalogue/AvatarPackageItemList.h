#pragma once
// The items of one type that a package offers.

#include <memory>
#include <vector>

#include "avatar/assembly/catalogue/AvatarPackageItem.h"
#include "avatar/assembly/catalogue/PackageGroup.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarCustomizationPackage;

class AvatarPackageItemList : public PackageGroup {
public:
    Engine::Ref<AvatarCustomizationPackage> m_parent_package;  // authored; nothing reads it
    std::vector<std::shared_ptr<AvatarPackageItem>> m_items;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::AvatarPackageItemList> {
    using O = Zorvik::AvatarPackageItemList;
    static constexpr auto members = std::tuple{RecordMember{"m_items", &O::m_items}};
};
