#pragma once
// The lips: a blend-shape set and a colour read against the set of the code
// it replaces ("LipsColors").

#include "avatar/assembly/definition/BlendShapeBased.h"

namespace Zorvik {

class Lips : public BlendShapeBased {
public:
    ColorCode m_color;

    void init() override {
        BlendShapeBased::init();
        m_color = defaultColorOf("LipsColors");
    }
    void getCustomization(std::string& builder) const override {
        BlendShapeBased::getCustomization(builder);
        append(builder, m_color.ToString());
    }
    void setCustomization(std::string& definition) override {
        BlendShapeBased::setCustomization(definition);
        m_color = readColor(definition, m_color);
    }
};

}  // namespace Zorvik
