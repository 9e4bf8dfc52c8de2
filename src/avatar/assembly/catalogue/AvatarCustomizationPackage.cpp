/*
 * Registers the package root component with the engine under a string name, exposing five members
 * as named fields.
 */
#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"

#include "platform/engine/ComponentRegistry.h"

// Each key is a literal separate from its member pointer, so renaming a member leaves the key
// unchanged.
ZORVIK_REGISTER_COMPONENT(
    Zorvik::AvatarCustomizationPackage, "Zorvik.AvatarCustomizationPackage",
    Engine::Field("m_is_default_package", &Zorvik::AvatarCustomizationPackage::m_is_default_package),
    Engine::Field("m_package_name", &Zorvik::AvatarCustomizationPackage::m_package_name),
    Engine::Field("m_pattern_groups", &Zorvik::AvatarCustomizationPackage::m_pattern_groups),
    Engine::Field("m_blend_shape_groups", &Zorvik::AvatarCustomizationPackage::m_blend_shape_groups),
    Engine::Field("m_skeleton_root", &Zorvik::AvatarCustomizationPackage::m_skeleton_root));
