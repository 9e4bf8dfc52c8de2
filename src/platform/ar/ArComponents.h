#pragma once
// Registers the component types and resource kinds of the AR module, once
// per process (later calls do nothing). Programs call it before their first
// scene loads.

namespace Engine {

void RegisterArComponents();

}  // namespace Engine
