#pragma once
// Facial hair: a hair block followed by the stubble flag.

#include "avatar/assembly/definition/Hair.h"

namespace Zorvik {

class FacialHair : public Hair {
public:
    bool m_show_stubble = false;

    void init() override {
        Hair::init();
        m_show_stubble = false;
    }
    void getCustomization(std::string& builder) const override {
        Hair::getCustomization(builder);
        append(builder, m_show_stubble ? "1" : "0");
    }
    void setCustomization(std::string& definition) override {
        Hair::setCustomization(definition);
        m_show_stubble = readFlag(definition);
    }
    // The mesh index of the beard ("B") or the moustache ("T"), or -1.
    int hasBeard() const { return meshWith("B"); }
    int hasTache() const { return meshWith("T"); }

private:
    int meshWith(const char* flag) const {
        if (hasFlag(0, flag)) return 0;
        if (meshCount() >= 2 && hasFlag(1, flag)) return 1;
        return -1;
    }
};

}  // namespace Zorvik
