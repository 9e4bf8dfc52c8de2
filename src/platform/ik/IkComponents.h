#pragma once

namespace Engine {

// Registers the solver and rotation-limit component types (once per process).
void RegisterIkComponents();

}  // namespace Engine
