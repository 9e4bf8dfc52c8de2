#pragma once
// Slider, solo, mute and colour values of the mixer's buses for an editing
// console, addressed by index. An index out of range means the last item; an
// asset without items has none, and lookups then find nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/math/Color.h"

namespace Zorvik {

class ZorvikMixerBusSnapshotAsset : public Engine::Asset {
public:
    struct BusSnapshotItem {
        std::string name;
        float sliderValue = 0;
        bool isMuted = false;
        bool isSoloed = false;
        Engine::Color busColourVal;
    };

    explicit ZorvikMixerBusSnapshotAsset(std::string name = "ZorvikMixerBusSnapshotAsset")
        : Engine::Asset(std::move(name)) {}
    static std::shared_ptr<ZorvikMixerBusSnapshotAsset> Create(std::string name = "ZorvikMixerBusSnapshotAsset") {
        return std::make_shared<ZorvikMixerBusSnapshotAsset>(std::move(name));
    }

    std::vector<BusSnapshotItem> busItems;

    // The item at busVal when 0 <= busVal < count, else the last; null without items.
    BusSnapshotItem* GetSpecificBusItem(int busVal);
    void RemoveBusItem() {}
};

}  // namespace Zorvik
