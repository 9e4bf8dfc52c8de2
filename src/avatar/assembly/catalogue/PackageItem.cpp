/*
 * Finds out whether an item is primary by asking its group.
 */
#include "avatar/assembly/catalogue/PackageItem.h"

#include "platform/engine/Debug.h"

namespace Zorvik {

bool PackageItem::isPrimaryItem() const {
    // The lock keeps the group alive while its flag is read.
    const auto group = m_package_group.lock();
    if (!group) {
        Engine::Debug::LogError("PackageItem package_group is null! Shouldn't happen, has it been loaded properly?");
        return false;
    }
    return group->isPrimaryGroup();
}

}  // namespace Zorvik
