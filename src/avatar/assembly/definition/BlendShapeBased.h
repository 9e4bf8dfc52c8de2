#pragma once
// A face part shaped by a blend-shape set of its group ("Ears", "Noses",
// ...): its block is the set's id.

#include <memory>
#include <string>

#include "avatar/assembly/catalogue/BlendShapeSet.h"
#include "avatar/assembly/definition/Customizable.h"

namespace Zorvik {

class BlendShapeBased : public Customizable {
public:
    std::shared_ptr<BlendShapeSet> m_blend_set = std::make_shared<BlendShapeSet>();
    std::string m_group_name;

    void init() override { m_blend_set = std::make_shared<BlendShapeSet>(); }
    void getCustomization(std::string& builder) const override;
    void setCustomization(std::string& definition) override;
    void prefetch(std::vector<DynamicResource*>*) override {}
};

}  // namespace Zorvik
