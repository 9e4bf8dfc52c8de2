#pragma once
// Registers the component types of the XR module, once per process (later
// calls do nothing). Programs call it before their first scene loads.

namespace Engine {

void RegisterXrComponents();

}  // namespace Engine
