/*
 * Registers a data-only component and exposes its plain and its labelled texture lists as named
 * fields.
 */
#include "experiences/scene/TextureChoices.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TextureChoices, "Zorvik.TextureChoices",
                          Engine::Field("textures", &Zorvik::TextureChoices::textures),
                          Engine::Field("labelledTextures", &Zorvik::TextureChoices::labelledTextures));
