#pragma once
// Headwear: a garment block followed by the addition flag; "NULL" is
// written as the first headwear item.

#include "avatar/assembly/definition/OutfitSingle.h"

namespace Zorvik {

class Headwear : public OutfitSingle {
public:
    bool m_show_addition = true;

    void init() override {
        OutfitSingle::init();
        m_show_addition = true;
    }
    void getCustomization(std::string& builder) const override {
        OutfitSingle::getCustomization(builder);
        append(builder, m_show_addition ? "1" : "0");
    }
    void setCustomization(std::string& definition) override {
        OutfitSingle::setCustomization(definition);
        m_show_addition = readFlag(definition);
    }

    bool isLong() const { return hasFlag(0, "LONG"); }
    bool isSmall() const { return hasFlag(0, "SMALL"); }
    bool isBand() const { return hasFlag(0, "BAND"); }

protected:
    bool writesFirstForNull() const override { return true; }
};

}  // namespace Zorvik
