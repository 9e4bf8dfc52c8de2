#pragma once
// Registers the component types of the render module (and those of the XR
// module below it) and the shader and material resource kinds, once per
// process (later calls do nothing). Programs call it before their first scene loads.

namespace Engine {

void RegisterRenderComponents();

}  // namespace Engine
