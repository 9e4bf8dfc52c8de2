#pragma once
// Registers the component types of the animation module, once per process
// (later calls do nothing). Programs call it before their first scene loads.

namespace Engine {

void RegisterAnimationComponents();

}  // namespace Engine
