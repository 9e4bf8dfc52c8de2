#pragma once
// The root component of a customisation package template: its name (its
// seen flag is "a2p_" + name), whether it is a default package, and its
// pattern and blend-shape groups. Its items sit on type-named children.

#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/BlendShapeSetGroup.h"
#include "avatar/assembly/catalogue/PatternGroup.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarCustomizationPackage : public BaseComponent {
public:
    bool m_is_default_package = false;
    std::string m_package_name;
    std::vector<std::shared_ptr<PatternGroup>> m_pattern_groups;
    std::vector<std::shared_ptr<BlendShapeSetGroup>> m_blend_shape_groups;
    Engine::Ref<Engine::Transform> m_skeleton_root;  // authored; nothing reads it
};

}  // namespace Zorvik
