#pragma once
// Registers the video module's component types, once per process (later
// calls do nothing). Programs call it before their first scene loads.

namespace Engine {

void RegisterVideoComponents();

}  // namespace Engine
