#pragma once
// Eyebrows: a pattern of group "Eyebrows", the main colour against
// "HairColor" and two accents against "HueFullEmpty".

#include <memory>
#include <vector>

#include "avatar/assembly/catalogue/Pattern.h"
#include "avatar/assembly/definition/Customizable.h"

namespace Zorvik {

class Eyebrows : public Customizable {
public:
    static constexpr const char* c_group_name = "Eyebrows";

    std::vector<std::shared_ptr<Pattern>> m_patterns;
    std::vector<ColorSet> m_colors;

    void init() override;
    void getCustomization(std::string& builder) const override;
    void setCustomization(std::string& definition) override;
    void prefetch(std::vector<DynamicResource*>* addTo) override;
};

}  // namespace Zorvik
