/*
 * Resolves a bus index to a pointer into busItems, which stays valid only until that vector
 * reallocates.
 */
#include "audio/ZorvikMixerBusSnapshotAsset.h"

#include <cstddef>

namespace Zorvik {

ZorvikMixerBusSnapshotAsset::BusSnapshotItem* ZorvikMixerBusSnapshotAsset::GetSpecificBusItem(int busVal) {
    if (busItems.empty()) return nullptr;
    if (busVal >= 0 && static_cast<std::size_t>(busVal) < busItems.size())
        return &busItems[static_cast<std::size_t>(busVal)];
    return &busItems.back();
}

}  // namespace Zorvik
