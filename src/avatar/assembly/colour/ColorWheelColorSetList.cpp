/*
 * Registers the colour set list as a component whose one authored field is m_color_sets.
 */
#include "avatar/assembly/colour/ColorWheelColorSetList.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ColorWheelColorSetList, "Zorvik.ColorWheelColorSetList",
                          Engine::Field("m_color_sets", &Zorvik::ColorWheelColorSetList::m_color_sets));
