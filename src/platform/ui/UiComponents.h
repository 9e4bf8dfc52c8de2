#pragma once
// Registers the component types of the UI module, once per
// process (later calls do nothing). Programs call it before their first scene loads.

namespace Engine {

void RegisterUiComponents();

}  // namespace Engine
