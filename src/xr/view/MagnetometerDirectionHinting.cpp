/*
 * Registers the component and exposes its seat heading as a named field; the value is stored here,
 * not computed.
 */
#include "xr/view/MagnetometerDirectionHinting.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MagnetometerDirectionHinting, "Zorvik.MagnetometerDirectionHinting",
                          Engine::Field("m_realWorldSeatHeading",
                                        &Zorvik::MagnetometerDirectionHinting::m_realWorldSeatHeading));
