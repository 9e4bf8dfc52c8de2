#pragma once
// A garment (undertop, overtop, bottoms, footwear, headwear): item, pattern
// and three colours against "HueFull". Its block: item id; "NULL", "NULL"
// for an item without mesh, "UNIQUE" for one with its own texture, else the
// pattern's group and name; main, accent 1, accent 2.

#include "avatar/assembly/definition/ItemCustomizable.h"

namespace Zorvik {

class OutfitSingle : public ItemCustomizable {
public:
    void init() override;
    void getCustomization(std::string& builder) const override;
    void setCustomization(std::string& definition) override;

protected:
    // Whether the written id of a held "NULL" is the first item of the type.
    virtual bool writesFirstForNull() const { return false; }
};

}  // namespace Zorvik
