#pragma once
// The eyes: a blend-shape set and two colours, each read against the set of
// the code it replaces ("EyeColors").

#include "avatar/assembly/definition/BlendShapeBased.h"

namespace Zorvik {

class Eyes : public BlendShapeBased {
public:
    ColorCode m_color, m_color2;

    void init() override {
        BlendShapeBased::init();
        m_color = defaultColorOf("EyeColors");
        m_color2 = defaultColorOf("EyeColors");
    }
    void getCustomization(std::string& builder) const override {
        BlendShapeBased::getCustomization(builder);
        append(builder, m_color.ToString());
        append(builder, m_color2.ToString());
    }
    void setCustomization(std::string& definition) override {
        BlendShapeBased::setCustomization(definition);
        m_color = readColor(definition, m_color);
        m_color2 = readColor(definition, m_color2);
    }
};

}  // namespace Zorvik
