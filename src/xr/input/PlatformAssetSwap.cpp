/*
 * Makes the empty marker component available to the component registry by name.
 */
#include "xr/input/PlatformAssetSwap.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PlatformAssetSwap, "Zorvik.PlatformAssetSwap");
