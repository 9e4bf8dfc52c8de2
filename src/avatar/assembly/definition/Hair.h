#pragma once
// Hair: item and three colours against "HairColor"; the hair band to show
// under band headwear comes from the item's "BAND:" flag.

#include <memory>

#include "avatar/assembly/definition/ItemCustomizable.h"

namespace Zorvik {

class Hair : public ItemCustomizable {
public:
    std::shared_ptr<AvatarPackageItem> m_band_item;

    void init() override;
    void getCustomization(std::string& builder) const override;
    void setCustomization(std::string& definition) override;
    void prefetch(std::vector<DynamicResource*>* addTo) override;

    void refreshBandInformation();
    bool isLong() const { return hasFlag(0, "LONG"); }
    // A scalp-only hair: an item whose first mesh has no mesh data.
    bool isBald() const;
};

}  // namespace Zorvik
