/*
 * Registers the skybox component, so that scene data can set its material.
 */
#include "platform/render/Skybox.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::Skybox, "Engine.Skybox", Engine::Field("material", &Engine::Skybox::material));

namespace Engine {

Skybox::~Skybox() = default;

}  // namespace Engine
