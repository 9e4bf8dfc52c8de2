#include "avatar/assembly/ChangeClothes.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ChangeClothes, "Zorvik.ChangeClothes");
