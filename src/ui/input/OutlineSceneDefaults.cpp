/*
 * Exposes six outline settings as scene fields, which the component hands on unchanged through
 * IColorInfo, so code that reads colours through that interface needs no knowledge of the scene
 * object that holds them.
 */
#include "ui/input/OutlineSceneDefaults.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OutlineSceneDefaults, "Zorvik.OutlineSceneDefaults",
                          Engine::Field("m_outline_color", &Zorvik::OutlineSceneDefaults::m_outline_color),
                          Engine::Field("m_outline_thickness", &Zorvik::OutlineSceneDefaults::m_outline_thickness),
                          Engine::Field("m_animate", &Zorvik::OutlineSceneDefaults::m_animate),
                          Engine::Field("m_anim_speed", &Zorvik::OutlineSceneDefaults::m_anim_speed),
                          Engine::Field("m_anim_color", &Zorvik::OutlineSceneDefaults::m_anim_color),
                          Engine::Field("m_anim_size", &Zorvik::OutlineSceneDefaults::m_anim_size));
