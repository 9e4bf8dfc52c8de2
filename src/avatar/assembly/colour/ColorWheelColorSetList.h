#pragma once
// The avatar colour sets, authored on the customisation database's object.

#include <memory>
#include <vector>

#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "foundation/BaseComponent.h"

namespace Zorvik {

class ColorWheelColorSetList : public BaseComponent {
public:
    std::vector<std::shared_ptr<ColorWheelColorSet>> m_color_sets;
};

}  // namespace Zorvik
