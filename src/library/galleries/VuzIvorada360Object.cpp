/*
 * Registers a singleton component that adds no fields or behaviour.
 */
#include "library/galleries/VuzIvorada360Object.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VuzIvorada360Object, "Zorvik.VuzIvorada360Object");
